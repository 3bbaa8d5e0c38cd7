/*
 * Builds the about dialog from its form, accepts it on Button1, and opens the mail program on the
 * author's address when Label13 is left-clicked. A label has no clicked signal, so its clicks come
 * in through this dialog's event filter.
 */
#include "TForm2.h"

#include "core/Guarded.h"
#include "core/ToolWindow.h"
#include "ui_TForm2.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

const char* TForm2::authorMailto = "mailto:vaskolin@example.org";

TForm2::TForm2(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm2>()) {
    ui->setupUi(this);
    MakeToolWindow(*this, QStringLiteral("O aplikaci"), QSize(342, 265));
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    ui->Label13->installEventFilter(this);
}

TForm2::~TForm2() = default;

void TForm2::Button1Click() {
    accept();
}

// The result is ignored: without a mail program nothing visible happens.
void TForm2::Label13Click() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(authorMailto)));
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label13 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label13Click();
        // Returning true consumes the release, so the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
