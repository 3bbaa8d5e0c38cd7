/*
 * A bare dialog named Form4, with the save-measurement title and size and no controls of its own.
 */
#include "TForm4.h"

#include "core/ToolWindow.h"

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    MakeToolWindow(*this, QStringLiteral("Měření"), QSize(352, 327));
}
