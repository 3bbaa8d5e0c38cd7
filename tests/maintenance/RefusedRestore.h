#pragma once

#include <QString>

// What a restore refused before it touched data/ says: that first, then why.
inline QString RefusedRestoreText(const QString& why) {
    return QStringLiteral("Data nebyla obnovena, současná data zůstala beze změny.\n\n") + why;
}
