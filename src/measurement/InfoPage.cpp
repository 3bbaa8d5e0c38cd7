/*
 * Shows a patient's saved measurements as a list, with the selected one's date, time and notes,
 * and lets the user edit its notes, delete it or export it as EDF+ or CSV. Each action reads
 * through a fresh MeasurementStore over the session and current run, reports any failures, and
 * works on the selected row turned into a record number. Filling the list tells other pages
 * through signals, and the page shows the selected entry again when the focus enters it from
 * elsewhere in the main window. Deleting the current run's record keeps that run as unsaved with a
 * new recovery file.
 */
#include "InfoPage.h"

#include "export/EdfExport.h"
#include "export/ExportFileName.h"
#include "export/MeasurementExport.h"
#include "export/PhaseCsv.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "store/AuditLog.h"
#include "store/MarkerFile.h"
#include "store/MeasurementStore.h"
#include "store/NotesFile.h"
#include "store/RecoveryFile.h"
#include "ui_InfoPage.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalBlocker>

namespace {
void ShowExportFailure(const QString& text) {
    Messages().Show({text, QStringLiteral("Chyba!"), MessageIcon::Error});
}

const QString unreadable = QStringLiteral("Měření nelze načíst.");
} // namespace

InfoPage::InfoPage(Session& currentSession, MeasurementRun& currentRun, QWidget* parent)
    : QWidget(parent), session(currentSession), run(currentRun),
      ui(std::make_unique<Ui::InfoPage>()) {
    ui->setupUi(this);
    NameControls();
    // Moving through the list with the mouse or the keys shows each entry.
    ConnectGuarded(ui->measurementListBox, &QListWidget::currentRowChanged, this,
                   &InfoPage::ShowSelectedMeasurement);
    ConnectGuarded(ui->editNotesButton, &QPushButton::clicked, this, &InfoPage::EditSelectedNotes);
    ConnectGuarded(ui->deleteButton, &QPushButton::clicked, this,
                   &InfoPage::DeleteSelectedMeasurement);
    ConnectGuarded(ui->exportEdfButton, &QPushButton::clicked, this,
                   &InfoPage::ExportSelectedAsEdf);
    ConnectGuarded(ui->exportCsvButton, &QPushButton::clicked, this,
                   &InfoPage::ExportSelectedAsCsv);
    // Focus is tracked only under a QApplication; the connection is kept so the destructor can cut
    // it.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        focusTracking =
            ConnectGuarded(application, &QApplication::focusChanged, this, &InfoPage::FocusChanged);
    }
}

// Focus moves while the page's own widgets are destroyed; by then this is no
// longer an info page.
InfoPage::~InfoPage() {
    QObject::disconnect(focusTracking);
}

void InfoPage::NameControls() {
    SetObjectNames({
        {this, "TabSheet6"},
        {ui->measurementListBox, "ListBox1"},
        {ui->surnameLabel, "Label20"},
        {ui->firstNameLabel, "Label11"},
        {ui->dateLabel, "Label18"},
        {ui->timeLabel, "Label19"},
        {ui->notesView, "Memo2"},
        {ui->editNotesButton, "Button22"},
        {ui->deleteButton, "Button20"},
        {ui->exportEdfButton, "ExportEdfButton"},
        {ui->exportCsvButton, "ExportCsvButton"},
    });
}

void InfoPage::AttachSaveDialog(SaveMeasurementDialog& dialog) {
    saveDialog = &dialog;
}

void InfoPage::FillMeasurementLists() {
    const Result<QStringList> entries = MeasurementStore(session, run).ListEntries();
    ReportFailures(entries.Failures());
    {
        // The blocker keeps clear, addItems and setCurrentRow from firing currentRowChanged, so
        // the record is shown once, below, after the other pages have the new lists.
        const QSignalBlocker quiet(ui->measurementListBox);
        ui->measurementListBox->clear();
        if (entries.HasValue()) {
            ui->measurementListBox->addItems(entries.Value());
            ui->measurementListBox->setCurrentRow(0);
        }
    }
    // The action buttons work on a selected entry, so they are enabled only when the list has one.
    const bool any = ui->measurementListBox->count() > 0;
    ui->deleteButton->setEnabled(any);
    ui->editNotesButton->setEnabled(any);
    ui->exportEdfButton->setEnabled(any);
    ui->exportCsvButton->setEnabled(any);
    // When listing fails, the list stays empty and other pages are told to reset theirs.
    if (!entries.HasValue()) {
        Q_EMIT MeasurementListsReset();
        return;
    }
    // The graph page's lists first: showing the record may fail on its
    // notes, and the lists must not keep another patient's entries then.
    Q_EMIT MeasurementListsFilled(entries.Value());
    ShowMeasurementInfo(SelectedRecordNumber());
}

int InfoPage::SelectedRecordNumber() const {
    // The list shows the index backwards. Without a selection no record is
    // meant, not even of an index too damaged to be listed.
    const int row = ui->measurementListBox->currentRow();
    // With 5 entries, row 0 gives record 4 and row 4 gives record 0.
    return row < 0 ? -1 : ui->measurementListBox->count() - 1 - row;
}

void InfoPage::ShowMeasurementInfo(int recordNumber) {
    // Nothing is shown unless a user is logged in and a patient is loaded.
    if (!session.patientLoaded || !session.loggedIn) {
        ClearMeasurementInfo();
        return;
    }
    ui->surnameLabel->setText(session.patient.surname.Text());
    ui->firstNameLabel->setText(session.patient.firstName.Text());
    // Date, time and the shown number are cleared before reading, so a failed read leaves none of
    // the earlier record's values.
    ui->timeLabel->clear();
    ui->dateLabel->clear();
    shownNumber.reset();
    MeasurementStore store(session, run);
    const Result<MeasurementRecord> record = store.ReadRecord(recordNumber);
    ReportFailures(record.Failures());
    if (!record.HasValue()) {
        return;
    }
    ui->dateLabel->setText(record.Value().dateText.Text());
    ui->timeLabel->setText(record.Value().timeText.Text());
    const Result<std::string> stem = store.FileStem(record.Value());
    ReportFailures(stem.Failures());
    // Without the record's file stem its notes cannot be found, and neither the selected nor the
    // shown number is updated.
    if (!stem.HasValue()) {
        ui->notesView->clear();
        return;
    }
    session.selectedMeasurementNumber = record.Value().fileNumber;
    shownNumber = record.Value().fileNumber;
    // A missing notes file shows as empty.
    ui->notesView->setPlainText(ReadNotesFile(stem.Value() + ".mem").value_or(QString()));
}

void InfoPage::EditMeasurementNotes(int recordNumber) {
    MeasurementStore store(session, run);
    const Result<MeasurementRecord> record = store.ReadRecord(recordNumber);
    ReportFailures(record.Failures());
    // Editing needs a dialog attached through AttachSaveDialog; without one nothing happens.
    if (!record.HasValue() || saveDialog == nullptr) {
        return;
    }
    const Result<std::string> stem = store.FileStem(record.Value());
    ReportFailures(stem.Failures());
    if (!stem.HasValue()) {
        return;
    }
    const std::string notesPath = stem.Value() + ".mem";
    // A measurement without a notes file starts from the "poznámky:" heading.
    const QString notes = ReadNotesFile(notesPath).value_or(QStringLiteral("poznámky:\n"));
    // Notes are written only when the dialog is accepted, and the record is then shown again to
    // display them.
    if (saveDialog->Ask(record.Value().dateText.Text(), record.Value().timeText.Text(), notes)) {
        WriteNotesFile(notesPath, saveDialog->Notes());
        ShowMeasurementInfo(recordNumber);
    }
}

void InfoPage::ShowSelectedMeasurement() {
    ShowMeasurementInfo(SelectedRecordNumber());
}

void InfoPage::EditSelectedNotes() {
    EditMeasurementNotes(SelectedRecordNumber());
}

void InfoPage::DeleteSelectedMeasurement() {
    // The date in the question is the one shown on the page.
    const QString question =
        QStringLiteral("Skutečně si přejete smazat měření ze dne ") + ui->dateLabel->text() + " ?";
    if (!AskYesNo(question, QStringLiteral("Mazání"))) {
        return;
    }
    const Result<MeasurementStore::Deletion> deletion =
        MeasurementStore(session, run).DeleteMeasurement(SelectedRecordNumber(), shownNumber);
    const bool currentRunUnsaved =
        deletion.Value() == MeasurementStore::Deletion::DeletedCurrentRun;
    // The unsaved run is kept before any failure is reported, and CurrentRunUnsaved is emitted
    // afterwards.
    if (currentRunUnsaved) {
        KeepUnsavedRun();
    }
    ReportFailures(deletion.Failures());
    if (currentRunUnsaved) {
        Q_EMIT CurrentRunUnsaved();
    }
    // The lists are refilled only when something was deleted; the info is then cleared and shown
    // for whichever row is now selected.
    if (deletion.Value() != MeasurementStore::Deletion::NotDeleted) {
        FillMeasurementLists();
    }
    ClearMeasurementInfo();
    ShowSelectedMeasurement();
}

void InfoPage::KeepUnsavedRun() {
    // The run becomes unsaved and its old recovery file is replaced by one written from its curve.
    // Without a curve, or when writing fails, recoveryFile stays empty.
    run.saved = false;
    RecoveryFile::Discard(run.recoveryFile);
    run.recoveryFile.clear();
    if (run.curve) {
        run.recoveryFile = RecoveryFile::Keep(session, *run.curve).value_or(std::string());
    }
    // Markers are written beside the recovery file only when one exists.
    if (!run.recoveryFile.empty()) {
        ReportFailures(MarkerFile::Write(MarkerFile::PathBeside(run.recoveryFile), run.markers));
    }
}

void InfoPage::ClearMeasurementInfo() {
    shownNumber.reset();
    ui->notesView->clear();
    for (QLabel* label : {ui->surnameLabel, ui->firstNameLabel, ui->timeLabel, ui->dateLabel}) {
        label->clear();
    }
}

// The page is entered when the focus comes to it from elsewhere in the main
// window; coming back from a dialog or from another program is no entry.
void InfoPage::FocusChanged(QWidget* previous, QWidget* now) {
    if (previous != nullptr && previous->window() == window() && Contains(now) &&
        !Contains(previous)) {
        ShowSelectedMeasurement();
    }
}

bool InfoPage::Contains(const QWidget* widget) const {
    // True for the page itself or any widget inside it; false for null.
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

std::optional<ExportedMeasurement> InfoPage::ReadSelectedForExport() {
    Result<ExportedMeasurement> measurement = ReadForExport(session, run, SelectedRecordNumber());
    ReportFailures(measurement.Failures());
    // An unreadable measurement is both reported and shown as an error, and nothing is exported.
    if (!measurement.HasValue()) {
        ShowExportFailure(unreadable);
        return std::nullopt;
    }
    return std::move(measurement.Value());
}

void InfoPage::ExportSelected(const QString& caption, const QString& suffix, ExportWriter write) {
    const std::optional<ExportedMeasurement> measurement = ReadSelectedForExport();
    if (!measurement) {
        return;
    }
    // The dialog offers a file name built from the measurement in the remembered folder. For the
    // suffix "edf" the filter reads "EDF (*.edf)".
    const QString path = QFileDialog::getSaveFileName(
        this, caption, exportFolder.Offer(ExportFileName(*measurement, suffix)),
        suffix.toUpper() + QStringLiteral(" (*.") + suffix + QStringLiteral(")"));
    // Cancelling gives an empty path: nothing is written and the folder is not remembered.
    if (path.isEmpty()) {
        return;
    }
    exportFolder.Remember(path);
    WriteExport(path, *measurement, write);
}

void InfoPage::ExportSelectedTo(const QString& path, ExportWriter write) {
    // Writes to the given path without a dialog, leaving the remembered folder as it was.
    if (const std::optional<ExportedMeasurement> measurement = ReadSelectedForExport()) {
        WriteExport(path, *measurement, write);
    }
}

void InfoPage::WriteExport(const QString& path, const ExportedMeasurement& measurement,
                           ExportWriter write) {
    // The path is handed to the writer in the file system's encoding.
    const ExportResult result = write(QFile::encodeName(path).toStdString(), measurement);
    // Only a written export goes into the audit log; any other result is shown as its error text.
    if (result == ExportResult::Written) {
        RecordAudit(
            AuditWho(session.doctor), AuditAction::Exported,
            AuditAbout(measurement.doctor, measurement.patient, measurement.number.toStdString()));
    } else {
        ShowExportFailure(QString::fromUtf8(ExportFailureText(result)));
    }
}

void InfoPage::ExportSelectedAsEdf() {
    ExportSelected(QStringLiteral("Export měření do EDF+"), QStringLiteral("edf"), &WriteEdf);
}

void InfoPage::ExportSelectedAsCsv() {
    ExportSelected(QStringLiteral("Export měření do CSV"), QStringLiteral("csv"),
                   &WriteCsvAndPhases);
}

void InfoPage::ExportSelectedAsEdfTo(const QString& path) {
    ExportSelectedTo(path, &WriteEdf);
}

void InfoPage::ExportSelectedAsCsvTo(const QString& path) {
    ExportSelectedTo(path, &WriteCsvAndPhases);
}
