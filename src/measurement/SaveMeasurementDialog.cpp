#include "measurement/SaveMeasurementDialog.h"

#include "ui_SaveMeasurementDialog.h"
#include "widgets/Cp1250TextFilter.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/ToolWindow.h"

SaveMeasurementDialog::SaveMeasurementDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::SaveMeasurementDialog>()) {
    ui->setupUi(this);
    NameControls();
    MakeToolWindow(*this, QStringLiteral("Měření"), QSize(352, 327));
    RefuseNonCp1250Text(*ui->notesEdit);
    ConnectGuarded(ui->saveButton, &QPushButton::clicked, this, &SaveMeasurementDialog::accept);
    ConnectGuarded(ui->cancelButton, &QPushButton::clicked, this, &SaveMeasurementDialog::Cancel);
}

SaveMeasurementDialog::~SaveMeasurementDialog() = default;

void SaveMeasurementDialog::NameControls() {
    SetObjectNames({
        {this, "Form4"},
        {ui->dateLabel, "Label1"},
        {ui->timeLabel, "Label2"},
        {ui->notesEdit, "Memo1"},
        {ui->cancelButton, "Button2"},
        {ui->saveButton, "Button1"},
    });
}

bool SaveMeasurementDialog::Ask(const QString& date, const QString& time, const QString& notes) {
    // The labels grow with their text, as the date's large font needs.
    ui->dateLabel->setText(date);
    ui->dateLabel->adjustSize();
    ui->timeLabel->setText(time);
    ui->timeLabel->adjustSize();
    ui->notesEdit->setPlainText(notes);
    return exec() == QDialog::Accepted;
}

QString SaveMeasurementDialog::Notes() const {
    // The raw text keeps a non-breaking space, which the plain text would
    // turn into an ordinary one, and separates lines by paragraph marks.
    QString text = ui->notesEdit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void SaveMeasurementDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The notes keep their first line; the doctor writes below it.
    ui->notesEdit->setFocus();
    ui->notesEdit->moveCursor(QTextCursor::End);
}

void SaveMeasurementDialog::Cancel() {
    close();
}
