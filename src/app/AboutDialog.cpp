#include "app/AboutDialog.h"

#include "ui_AboutDialog.h"
#include "widgets/Guarded.h"
#include "widgets/ToolWindow.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

const char* AboutDialog::authorMailto = "mailto:vaskolin@example.org";

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AboutDialog>()) {
    ui->setupUi(this);
    MakeToolWindow(*this, QStringLiteral("O aplikaci"), QSize(342, 265));
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &AboutDialog::Button1Click);
    ui->Label13->installEventFilter(this);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::Button1Click() {
    accept();
}

// The result is ignored: without a mail program nothing visible happens.
void AboutDialog::Label13Click() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(authorMailto)));
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label13 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label13Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
