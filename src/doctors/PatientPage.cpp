/*
 * Runs the patient page of a logged-in doctor. A birth number typed into the masked field is
 * looked up, and the doctor either confirms the found patient or is offered to register an unknown
 * one. The page then moves between viewing, editing and saving details, and can delete the current
 * patient or move him to another doctor. Its state lives partly in the shared Session (patient,
 * patientLoaded, editingPatient, patientDirty) and partly in which buttons are enabled or visible;
 * the delete button's visibility also tells SaveChanges whether a stored patient was being edited.
 * Closing a patient is left to the callback set by SetClosePatient, and the signals tell other
 * pages when measurement lists or save buttons must change.
 */
#include "PatientPage.h"

#include "doctors/DoctorChoice.h"
#include "doctors/MoveTargetDialog.h"
#include "doctors/PatientMoveReport.h"
#include "model/BirthNumberForm.h"
#include "model/Exceptions.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "store/AuditLog.h"
#include "store/PatientMove.h"
#include "store/PatientsFile.h"
#include "ui_PatientPage.h"
#include "widgets/Cp1250TextFilter.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/FocusAndSelectAll.h"
#include "widgets/Guarded.h"
#include "widgets/MaskCursor.h"
#include "widgets/ObjectNames.h"

#include <QShortcut>

namespace {

// The birth-number mask shows an empty digit position as this character;
// its last digit may stay empty for a nine-digit number.
constexpr QChar emptyPosition = QLatin1Char('*');
// The mask as shown has six digits, the hyphen and four digit positions: "123456-7890" is 11
// characters.
constexpr qsizetype birthNumberLength = 11;

// The text the notes show while no notes are loaded.
const QString notesPlaceholder = QStringLiteral("poznámky:\n");

} // namespace

PatientPage::PatientPage(Session& currentSession, const MeasurementRun& currentRun, QWidget* parent)
    : QWidget(parent), session(currentSession), run(currentRun),
      ui(std::make_unique<Ui::PatientPage>()) {
    ui->setupUi(this);
    NameControls();
    // The delete and move buttons start hidden; they show only while a stored patient is being
    // edited.
    ShowRemovalButtons(false);
    for (QLineEdit* field : DetailFields()) {
        field->setValidator(new Cp1250Validator(field));
    }
    // The notes get a filter that refuses text outside Windows-1250, as the validators do for the
    // one-line fields.
    RefuseNonCp1250Text(*ui->notesEdit);
    KeepCursorWhereTypingGoes(*ui->birthNumberEdit);
    // Set before the change signals are connected, so the placeholders do not mark anything as
    // changed.
    ShowPlaceholders();

    ConnectGuarded(ui->birthNumberEdit, &QLineEdit::textChanged, this,
                   &PatientPage::BirthNumberEdited);
    // The field itself reports Enter only for a text its mask takes as
    // whole, which an optional last digit left empty is not.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // WidgetShortcut: these fire only while the birth-number field itself has the focus.
        auto* enter = new QShortcut(QKeySequence(key), ui->birthNumberEdit);
        enter->setContext(Qt::WidgetShortcut);
        ConnectGuarded(enter, &QShortcut::activated, this, &PatientPage::BirthNumberEntered);
    }
    for (QLineEdit* field : DetailFields()) {
        // Every change of text reaches DetailsEdited, including the text that ShowPatient,
        // LoadNotes and ShowPlaceholders set once connected.
        ConnectGuarded(field, &QLineEdit::textChanged, this, &PatientPage::DetailsEdited);
    }
    ConnectGuarded(ui->notesEdit, &QPlainTextEdit::textChanged, this, &PatientPage::DetailsEdited);
    ConnectGuarded(ui->editDetailsButton, &QPushButton::clicked, this,
                   &PatientPage::StartEditingDetails);
    ConnectGuarded(ui->saveChangesButton, &QPushButton::clicked, this, &PatientPage::SaveChanges);
    ConnectGuarded(ui->changePatientButton, &QPushButton::clicked, this,
                   &PatientPage::ChangePatient);
    ConnectGuarded(ui->cancelChangesButton, &QPushButton::clicked, this,
                   &PatientPage::CancelChanges);
    ConnectGuarded(ui->deletePatientButton, &QPushButton::clicked, this,
                   &PatientPage::DeleteCurrentPatient);
    ConnectGuarded(ui->movePatientButton, &QPushButton::clicked, this,
                   &PatientPage::MoveCurrentPatient);

    // Esc presses "Zrušit změny" while the focus is on this page.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // A disabled button ignores click, so Esc acts only while cancelling is offered.
    connect(escape, &QShortcut::activated, ui->cancelChangesButton, &QPushButton::click);
}

PatientPage::~PatientPage() = default;

void PatientPage::NameControls() {
    SetObjectNames({{this, "TabSheet2"},
                    {ui->detailsPanel, "Panel2"},
                    {ui->birthNumberLabel, "Label25"},
                    {ui->birthNumberEdit, "MaskEdit1"},
                    {ui->insurerLabel, "Label24"},
                    {ui->insurerEdit, "Edit6"},
                    {ui->namePrefixEdit, "Edit5"},
                    {ui->firstNameEdit, "Edit3"},
                    {ui->surnameEdit, "Edit4"},
                    {ui->streetEdit, "Edit7"},
                    {ui->houseNumberEdit, "Edit8"},
                    {ui->cityEdit, "Edit9"},
                    {ui->postcodeEdit, "Edit10"},
                    {ui->notesEdit, "Memo1"},
                    {ui->changePatientButton, "Button14"},
                    {ui->deletePatientButton, "Button17"},
                    {ui->movePatientButton, "MovePatientButton"},
                    {ui->editButtonsPanel, "Panel3"},
                    {ui->editDetailsButton, "Button11"},
                    {ui->cancelChangesButton, "Button15"},
                    {ui->saveChangesButton, "Button13"}});
}

void PatientPage::SetClosePatient(std::function<bool()> closer) {
    closePatient = std::move(closer);
}

bool PatientPage::ClosePatient() {
    // Without a callback there is nothing to close, which counts as closed.
    return closePatient ? closePatient() : true;
}

// The eight one-line detail fields, without the notes; the validators, the change signals and
// SetDetailsEnabled all work through this list.
std::vector<QLineEdit*> PatientPage::DetailFields() const {
    return {ui->insurerEdit, ui->namePrefixEdit,  ui->firstNameEdit, ui->surnameEdit,
            ui->streetEdit,  ui->houseNumberEdit, ui->cityEdit,      ui->postcodeEdit};
}

void PatientPage::SetDetailsEnabled(bool enabled) {
    for (QLineEdit* field : DetailFields()) {
        field->setEnabled(enabled);
    }
    ui->notesEdit->setEnabled(enabled);
}

void PatientPage::ShowPlaceholders() {
    ui->postcodeEdit->setText(QStringLiteral("psč"));
    ui->cityEdit->setText(QStringLiteral("město"));
    ui->houseNumberEdit->setText(QStringLiteral("čp"));
    ui->streetEdit->setText(QStringLiteral("ulice"));
    ui->surnameEdit->setText(QStringLiteral("příjmení"));
    ui->firstNameEdit->setText(QStringLiteral("jméno"));
    // The prefix and the insurer have no placeholder word and stay empty.
    ui->namePrefixEdit->clear();
    ui->insurerEdit->clear();
    ui->notesEdit->setPlainText(notesPlaceholder);
}

void PatientPage::ShowPatient(const PatientRecord& patient) {
    // Only the eight details; the birth number stays as typed in its field, and the notes come
    // from LoadNotes.
    ui->insurerEdit->setText(patient.insurer.Text());
    ui->namePrefixEdit->setText(patient.namePrefix.Text());
    ui->firstNameEdit->setText(patient.firstName.Text());
    ui->surnameEdit->setText(patient.surname.Text());
    ui->streetEdit->setText(patient.street.Text());
    ui->houseNumberEdit->setText(patient.houseNumber.Text());
    ui->cityEdit->setText(patient.city.Text());
    ui->postcodeEdit->setText(patient.postcode.Text());
}

// A missing notes file leaves the notes as they are shown.
void PatientPage::LoadNotes() {
    if (const auto notes = ReadPatientNotes(session)) {
        ui->notesEdit->setPlainText(*notes);
    }
}

QString PatientPage::NotesText() const {
    // toRawText keeps Qt's paragraph and line separators, U+2029 and U+2028; both become '\n' so
    // the notes carry plain line breaks.
    QString text = ui->notesEdit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void PatientPage::ClearBirthNumber() {
    ui->birthNumberEdit->clear();
    FocusAndSelectAll(*ui->birthNumberEdit);
}

void PatientPage::EnterNoPatientMode() {
    SetDetailsEnabled(false);
    ui->birthNumberEdit->setEnabled(true);
    ui->birthNumberEdit->clear();
    ShowPlaceholders();
    ShowRemovalButtons(false);
    ui->editDetailsButton->setEnabled(false);
    ui->saveChangesButton->setEnabled(false);
    ui->cancelChangesButton->setEnabled(false);
}

void PatientPage::LoggedIn() {
    ui->birthNumberEdit->setEnabled(true);
    FocusAndSelectAll(*ui->birthNumberEdit);
}

void PatientPage::LoggedOut() {
    // EnterNoPatientMode enables the birth-number field; it is disabled right after, as nobody is
    // logged in.
    EnterNoPatientMode();
    ui->birthNumberEdit->setEnabled(false);
    ui->changePatientButton->setEnabled(false);
    session.editingPatient = false;
}

void PatientPage::BirthNumberEdited() {
    // displayText is read, not text, because only it shows the empty positions as '*'.
    const QString shown = ui->birthNumberEdit->displayText();
    // Waits until all 11 positions are filled; a '*' at the end may mean a nine-digit number,
    // which only Enter ends. For example, "123456-789*" returns here.
    if (shown.size() != birthNumberLength || shown.back() == emptyPosition) {
        return;
    }
    // A gap before the end, as in "123456-*890", beeps, puts the cursor at position 7 and throws
    // EDBEditError, so no lookup is made.
    const qsizetype gap = shown.indexOf(emptyPosition);
    if (gap >= 0) {
        Messages().Beep();
        ui->birthNumberEdit->setCursorPosition(int(gap));
        throw EDBEditError();
    }
    LookUpBirthNumber(shown);
}

// Enter ends a nine-digit birth number, which the field cannot tell from
// ten digits not yet typed; Enter on fewer digits does nothing.
void PatientPage::BirthNumberEntered() {
    const QString typed = ui->birthNumberEdit->text();
    // text() leaves out empty positions, so a nine-digit number arrives as ten characters, such as
    // "123456-789", and must also have the birth-number form.
    if (typed.size() == birthNumberLength - 1 && HasBirthNumberForm(typed.toStdString())) {
        LookUpBirthNumber(typed);
    }
}

void PatientPage::LookUpBirthNumber(const QString& birthNumber) {
    // A successful lookup leaves him in session.patient, where ConfirmFoundPatient reads him.
    const Result<PatientRecord> found = FindPatient(session, birthNumber.toStdString());
    ReportFailures(found.Failures());
    // A patient who is not on file and a file that cannot be read both end in the offer to
    // register, after the failures were reported.
    if (!found.HasValue()) {
        OfferRegistration();
        return;
    }
    // The measurement lists follow the found patient even before he is confirmed.
    Q_EMIT MeasurementListsChanged();
    ConfirmFoundPatient();
}

void PatientPage::ConfirmFoundPatient() {
    const PatientRecord& patient = session.patient;
    const MessageAnswer answer = Messages().Show(
        {QStringLiteral("Nalezen pacient ") + patient.surname.Text() + QLatin1Char(' ') +
             patient.firstName.Text() + QStringLiteral(" - souhlasí?"),
         QStringLiteral("Nalezen pacient"), MessageIcon::Question, MessageButtons::YesNo,
         MessageAnswer::Yes});
    if (answer != MessageAnswer::Yes) {
        // The lookup already made him the current patient.
        ClosePatient();
        // ClosePatient's answer is not looked at; the birth number is cleared either way.
        ClearBirthNumber();
        return;
    }
    ShowPatient(patient);
    ui->editDetailsButton->setEnabled(true);
    ui->notesEdit->setEnabled(false);
    ui->birthNumberEdit->setEnabled(false);
    // Saving the recorded run is offered only while it is unsaved.
    Q_EMIT SaveMeasurementButtonsEnabled(!run.saved);
    ShowRemovalButtons(false);
    LoadNotes();
    // ShowPatient and LoadNotes set text, which reaches DetailsEdited; the buttons and
    // patientDirty are reset after them so that loading counts as no change.
    ui->saveChangesButton->setEnabled(false);
    ui->cancelChangesButton->setEnabled(false);
    ui->changePatientButton->setEnabled(true);
    session.patientDirty = false;
    Q_EMIT PatientConfirmed();
}

void PatientPage::OfferRegistration() {
    if (!AskYesNo(QStringLiteral("Pacient není v evidenci - registrovat?"),
                  QStringLiteral("Neznámý pacient"))) {
        ClearBirthNumber();
        return;
    }
    // A new patient is edited at once; his birth number stays as typed and is saved with the
    // details.
    session.editingPatient = true;
    Q_EMIT SaveMeasurementButtonsEnabled(!run.saved);
    ui->changePatientButton->setEnabled(false);
    ui->birthNumberEdit->setEnabled(false);
    ui->editDetailsButton->setEnabled(false);
    SetDetailsEnabled(true);
    // Registration starts at the first name; editing a stored patient starts at the insurer.
    FocusAndSelectAll(*ui->firstNameEdit);
    ui->cancelChangesButton->setEnabled(true);
    ui->saveChangesButton->setEnabled(true);
}

// Together with ReturnToEditing, the only path that shows the delete and move buttons.
void PatientPage::StartEditingDetails() {
    SetDetailsEnabled(true);
    ui->changePatientButton->setEnabled(false);
    ui->editDetailsButton->setEnabled(false);
    FocusAndSelectAll(*ui->insurerEdit);
    ui->cancelChangesButton->setEnabled(true);
    ShowRemovalButtons(true);
    session.editingPatient = true;
}

// Once anything is typed, saving and cancelling are offered and changing the patient is not, until
// the edit ends.
void PatientPage::DetailsEdited() {
    ui->saveChangesButton->setEnabled(true);
    ui->cancelChangesButton->setEnabled(true);
    ui->changePatientButton->setEnabled(false);
    session.patientDirty = true;
}

void PatientPage::CancelChanges() {
    // Without changes, cancelling asks nothing and only leaves editing.
    if (session.patientDirty) {
        if (!AskYesNo(QStringLiteral("Skutečně si přejete zrušit provedené změny?"),
                      QStringLiteral("Změna údajů"))) {
            return;
        }
        bool foundAgain = false;
        // The stored record is read again and shown; for a patient never loaded, or a failed
        // reading, the placeholders come back.
        if (session.patientLoaded) {
            const Result<PatientRecord> found =
                FindPatient(session, std::string(session.patient.birthNumber.View()));
            ReportFailures(found.Failures());
            foundAgain = found.HasValue();
        }
        if (foundAgain) {
            Q_EMIT MeasurementListsChanged();
            ShowPatient(session.patient);
            LoadNotes();
        } else {
            ShowPlaceholders();
        }
    }
    // A cancelled registration goes back to typing a birth number.
    if (!session.patientLoaded) {
        ui->birthNumberEdit->setEnabled(true);
        ClearBirthNumber();
        // A run recorded meanwhile stays unsaved until a patient is chosen.
        Q_EMIT SaveMeasurementButtonsEnabled(false);
    }
    LeaveEditing();
    // Editing can be taken up again only for a loaded patient.
    ui->editDetailsButton->setEnabled(session.patientLoaded);
}

void PatientPage::LeaveEditing() {
    SetDetailsEnabled(false);
    ui->saveChangesButton->setEnabled(false);
    ui->cancelChangesButton->setEnabled(false);
    ui->changePatientButton->setEnabled(true);
    ShowRemovalButtons(false);
    session.editingPatient = false;
    session.patientDirty = false;
}

void PatientPage::CopyFieldsToCurrentPatient() {
    PatientRecord& patient = session.patient;
    // As typed: six digits, the hyphen and four or three digits.
    patient.birthNumber.SetText(ui->birthNumberEdit->text());
    patient.firstName.SetText(ui->firstNameEdit->text());
    patient.surname.SetText(ui->surnameEdit->text());
    patient.street.SetText(ui->streetEdit->text());
    patient.houseNumber.SetText(ui->houseNumberEdit->text());
    patient.city.SetText(ui->cityEdit->text());
    patient.postcode.SetText(ui->postcodeEdit->text());
    patient.namePrefix.SetText(ui->namePrefixEdit->text());
    patient.insurer.SetText(ui->insurerEdit->text());
}

void PatientPage::SaveChanges() {
    // Read before LeaveEditing hides the button; visible means a stored patient was being edited.
    const bool editingStoredPatient = !ui->deletePatientButton->isHidden();
    // The session is copied before it is changed, so that a failed save can put it back.
    const PatientRecord previous = session.patient;
    const bool wasLoaded = session.patientLoaded;
    const bool wasDirty = session.patientDirty;

    LeaveEditing();
    ui->editDetailsButton->setEnabled(true);
    CopyFieldsToCurrentPatient();
    // The patient counts as loaded while SavePatient runs; this is undone below if the record is
    // not stored.
    session.patientLoaded = true;
    const PatientSave saved = SavePatient(session, session.patient, NotesText());
    ReportFailures(saved.failures);
    // A failure to write the notes throws EFCreateError before saved.stored is looked at.
    if (saved.notesFailed) {
        throw EFCreateError();
    }
    if (saved.stored) {
        Q_EMIT MeasurementListsChanged();
        return;
    }
    // The record is not on file: the patient is not taken as stored, and
    // the doctor can try again or cancel with everything as typed.
    session.patient = previous;
    session.patientLoaded = wasLoaded;
    session.patientDirty = wasDirty;
    // The fields were never cleared, so the doctor gets them back as typed.
    ReturnToEditing(editingStoredPatient);
}

void PatientPage::ReturnToEditing(bool editingStoredPatient) {
    SetDetailsEnabled(true);
    ui->editDetailsButton->setEnabled(false);
    ui->changePatientButton->setEnabled(false);
    ui->saveChangesButton->setEnabled(true);
    ui->cancelChangesButton->setEnabled(true);
    ShowRemovalButtons(editingStoredPatient);
    session.editingPatient = true;
    FocusAndSelectAll(editingStoredPatient ? *ui->insurerEdit : *ui->firstNameEdit);
}

void PatientPage::ChangePatient() {
    if (ClosePatient()) {
        FocusAndSelectAll(*ui->birthNumberEdit);
    }
}

void PatientPage::DeleteCurrentPatient() {
    if (!AskYesNo(
            QStringLiteral("Skutečně si přejete smazat pacienta včetně všech údajů a měření?"),
            QStringLiteral("Mazání"))) {
        return;
    }
    // Whether the audit entry is written depends on patientLoaded after the call, not on the
    // failures reported.
    ReportFailures(DeletePatient(session, session.patient.birthNumber.View()));
    // He is deleted once his record is gone, even if a file of his stayed.
    if (!session.patientLoaded) {
        RecordAudit(AuditWho(session.doctor), AuditAction::PatientDeleted,
                    AuditAbout(session.doctor, session.patient));
    }
    // ClosePatient runs even when the deletion failed; its answer is not looked at.
    ClosePatient();
    session.editingPatient = false;
    session.patientDirty = false;
    FocusAndSelectAll(*ui->birthNumberEdit);
}

// Deleting and moving away are offered while a stored patient's details
// are being edited.
void PatientPage::ShowRemovalButtons(bool shown) {
    ui->deletePatientButton->setVisible(shown);
    ui->movePatientButton->setVisible(shown);
}

// The patient is closed first, so that a run not yet saved is offered to
// him while he is still here.
void PatientPage::MoveCurrentPatient() {
    // The current doctor is left out of the list by his login.
    std::vector<UserRecord> doctors = OtherDoctors(session.doctor.login.View());
    if (doctors.empty()) {
        ShowInformation(QStringLiteral("Jiný lékař není registrován."),
                        QStringLiteral("Přesun pacienta"));
        return;
    }
    // Copied before ClosePatient runs, so the move works on the patient named in the dialog
    // whatever closing does to the session.
    const PatientRecord patient = session.patient;
    MoveTargetDialog dialog(this,
                            patient.surname.Text() + QLatin1Char(' ') + patient.firstName.Text(),
                            std::move(doctors));
    // Accepting with no doctor chosen also ends here.
    if (dialog.exec() != QDialog::Accepted || !dialog.Target()) {
        return;
    }
    const UserRecord from = session.doctor;
    const UserRecord to = *dialog.Target();
    // If the doctor cancels closing, nothing is moved and the patient stays open.
    if (!ClosePatient()) {
        return;
    }
    session.editingPatient = false;
    session.patientDirty = false;
    // The audit entry is written only when ReportPatientMove says the patient moved.
    if (ReportPatientMove(MovePatient(from, to, patient.birthNumber.View()), from, to,
                          patient.birthNumber.Text())) {
        RecordAudit(AuditWho(from), AuditAction::PatientMoved,
                    AuditAboutMove(from, to, patient.birthNumber.View()));
    }
    FocusAndSelectAll(*ui->birthNumberEdit);
}
