#include "TForm5.h"

#include "core/ToolWindow.h"

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    MakeToolWindow(*this, QStringLiteral("Nastavení sondy"), QSize(353, 192));
}
