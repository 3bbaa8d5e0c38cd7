/*
 * Sets up the registration dialog as a modal 290 by 285 tool window titled Registrace.
 */
#include "TForm3.h"

#include "core/ToolWindow.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    MakeToolWindow(*this, QStringLiteral("Registrace"), QSize(290, 285));
}
