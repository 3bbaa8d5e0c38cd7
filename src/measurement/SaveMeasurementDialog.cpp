#include "measurement/SaveMeasurementDialog.h"

#include "ui_SaveMeasurementDialog.h"
#include "widgets/Cp1250TextFilter.h"
#include "widgets/Guarded.h"
#include "widgets/ToolWindow.h"

#include <QGuiApplication>
#include <QScreen>

SaveMeasurementDialog::SaveMeasurementDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::SaveMeasurementDialog>()) {
    ui->setupUi(this);
    MakeToolWindow(*this, QStringLiteral("Měření"), QSize(352, 327));
    RefuseNonCp1250Text(*ui->Memo1);
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &SaveMeasurementDialog::accept);
    ConnectGuarded(ui->Button2, &QPushButton::clicked, this, &SaveMeasurementDialog::Button2Click);
}

SaveMeasurementDialog::~SaveMeasurementDialog() = default;

bool SaveMeasurementDialog::Ask(const QString& date, const QString& time, const QString& notes) {
    // The labels grow with their text, as the date's large font needs.
    ui->Label1->setText(date);
    ui->Label1->adjustSize();
    ui->Label2->setText(time);
    ui->Label2->adjustSize();
    ui->Memo1->setPlainText(notes);
    return exec() == QDialog::Accepted;
}

QString SaveMeasurementDialog::Notes() const {
    // The raw text keeps a non-breaking space, which the plain text would
    // turn into an ordinary one, and separates lines by paragraph marks.
    QString text = ui->Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void SaveMeasurementDialog::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    ui->Memo1->setFocus();
    ui->Memo1->moveCursor(QTextCursor::End);
}

void SaveMeasurementDialog::Button2Click() {
    close();
}
