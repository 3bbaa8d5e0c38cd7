/*
 * Sets each listed object's name from its Latin-1 text in the table.
 */
#include "ObjectNames.h"

#include <QString>

void SetObjectNames(std::initializer_list<ObjectName> names) {
    for (const ObjectName& entry : names) {
        entry.object->setObjectName(QString::fromLatin1(entry.name));
    }
}
