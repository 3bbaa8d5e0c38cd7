#include "PatientPage.h"

#include "model/AppState.h"
#include "model/Exceptions.h"
#include "model/MessageService.h"
#include "store/PatientsFile.h"
#include "ui_PatientPage.h"
#include "widgets/Cp1250TextFilter.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/Guarded.h"

#include <QShortcut>

namespace {

// The birth-number mask shows an empty digit position as this character.
constexpr QChar emptyPosition = QLatin1Char('*');
constexpr qsizetype birthNumberLength = 11;

const QString notesPlaceholder = QStringLiteral("poznámky:\n");

} // namespace

PatientPage::PatientPage(AppState& appState, QWidget* parent)
    : QWidget(parent), state(appState), ui(std::make_unique<Ui::PatientPage>()) {
    ui->setupUi(this);
    ui->Button17->hide();
    for (QLineEdit* field : DetailFields()) {
        field->setValidator(new Cp1250Validator(field));
    }
    RefuseNonCp1250Text(*ui->Memo1);
    ShowPlaceholders();

    ConnectGuarded(ui->MaskEdit1, &QLineEdit::textChanged, this, &PatientPage::MaskEdit1Change);
    for (QLineEdit* field : DetailFields()) {
        ConnectGuarded(field, &QLineEdit::textChanged, this, &PatientPage::EditChange);
    }
    ConnectGuarded(ui->Memo1, &QPlainTextEdit::textChanged, this, &PatientPage::EditChange);
    ConnectGuarded(ui->Button11, &QPushButton::clicked, this, &PatientPage::Button11Click);
    ConnectGuarded(ui->Button13, &QPushButton::clicked, this, &PatientPage::Button13Click);
    ConnectGuarded(ui->Button14, &QPushButton::clicked, this, &PatientPage::Button14Click);
    ConnectGuarded(ui->Button15, &QPushButton::clicked, this, &PatientPage::Button15Click);
    ConnectGuarded(ui->Button17, &QPushButton::clicked, this, &PatientPage::Button17Click);

    // Esc presses "Zrušit změny" while the focus is on this page.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, ui->Button15, &QPushButton::click);
}

PatientPage::~PatientPage() = default;

void PatientPage::SetClosePatient(std::function<bool()> closer) {
    closePatient = std::move(closer);
}

bool PatientPage::ClosePatient() {
    return closePatient ? closePatient() : true;
}

std::vector<QLineEdit*> PatientPage::DetailFields() const {
    return {ui->Edit6, ui->Edit5, ui->Edit3, ui->Edit4,
            ui->Edit7, ui->Edit8, ui->Edit9, ui->Edit10};
}

void PatientPage::SetDetailsEnabled(bool enabled) {
    for (QLineEdit* field : DetailFields()) {
        field->setEnabled(enabled);
    }
    ui->Memo1->setEnabled(enabled);
}

void PatientPage::ShowPlaceholders() {
    ui->Edit10->setText(QStringLiteral("psč"));
    ui->Edit9->setText(QStringLiteral("město"));
    ui->Edit8->setText(QStringLiteral("čp"));
    ui->Edit7->setText(QStringLiteral("ulice"));
    ui->Edit4->setText(QStringLiteral("příjmení"));
    ui->Edit3->setText(QStringLiteral("jméno"));
    ui->Edit5->clear();
    ui->Edit6->clear();
    ui->Memo1->setPlainText(notesPlaceholder);
}

void PatientPage::ShowPatient(const PatientRecord& patient) {
    ui->Edit6->setText(patient.insurer.Text());
    ui->Edit5->setText(patient.namePrefix.Text());
    ui->Edit3->setText(patient.firstName.Text());
    ui->Edit4->setText(patient.surname.Text());
    ui->Edit7->setText(patient.street.Text());
    ui->Edit8->setText(patient.houseNumber.Text());
    ui->Edit9->setText(patient.city.Text());
    ui->Edit10->setText(patient.postcode.Text());
}

// A missing notes file leaves the notes as they are shown.
void PatientPage::LoadNotes() {
    if (const auto notes = ReadPatientNotes(state.session)) {
        ui->Memo1->setPlainText(*notes);
    }
}

QString PatientPage::NotesText() const {
    QString text = ui->Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void PatientPage::ClearBirthNumber() {
    ui->MaskEdit1->clear();
    ui->MaskEdit1->setFocus();
}

void PatientPage::EnterNoPatientMode() {
    SetDetailsEnabled(false);
    ui->MaskEdit1->setEnabled(true);
    ui->MaskEdit1->clear();
    ShowPlaceholders();
    ui->Button17->hide();
    ui->Button11->setEnabled(false);
    ui->Button13->setEnabled(false);
    ui->Button15->setEnabled(false);
}

void PatientPage::LoggedIn() {
    ui->MaskEdit1->setEnabled(true);
    ui->MaskEdit1->setFocus();
}

void PatientPage::LoggedOut() {
    EnterNoPatientMode();
    ui->MaskEdit1->setEnabled(false);
    ui->Button14->setEnabled(false);
    state.session.editingPatient = false;
}

void PatientPage::MaskEdit1Change() {
    const QString shown = ui->MaskEdit1->displayText();
    if (shown.size() != birthNumberLength || shown.back() == emptyPosition) {
        return;
    }
    const qsizetype gap = shown.indexOf(emptyPosition);
    if (gap >= 0) {
        Messages().Beep();
        ui->MaskEdit1->setCursorPosition(int(gap));
        throw EDBEditError();
    }
    if (!FindPatient(state.session, shown.toStdString())) {
        OfferRegistration();
        return;
    }
    Q_EMIT MeasurementListsChanged();
    ConfirmFoundPatient();
}

void PatientPage::ConfirmFoundPatient() {
    const PatientRecord& patient = state.session.patient;
    const MessageAnswer answer = Messages().Show(
        {QStringLiteral("Nalezen pacient ") + patient.surname.Text() + QLatin1Char(' ') +
             patient.firstName.Text() + QStringLiteral(" - souhlasí?"),
         QStringLiteral("Nalezen pacient"), MessageIcon::Question, MessageButtons::YesNo,
         MessageAnswer::Yes});
    if (answer != MessageAnswer::Yes) {
        // The lookup already made him the current patient.
        ClosePatient();
        ClearBirthNumber();
        return;
    }
    ShowPatient(patient);
    ui->Button11->setEnabled(true);
    ui->Memo1->setEnabled(false);
    ui->MaskEdit1->setEnabled(false);
    Q_EMIT SaveMeasurementButtonsEnabled(!state.run.saved);
    ui->Button17->hide();
    LoadNotes();
    ui->Button13->setEnabled(false);
    ui->Button15->setEnabled(false);
    ui->Button14->setEnabled(true);
    state.session.patientDirty = false;
    Q_EMIT PatientConfirmed();
}

void PatientPage::OfferRegistration() {
    if (!AskYesNo(QStringLiteral("Pacient není v evidenci - registrovat?"),
                  QStringLiteral("Neznámý pacient"))) {
        ClearBirthNumber();
        return;
    }
    state.session.editingPatient = true;
    Q_EMIT SaveMeasurementButtonsEnabled(!state.run.saved);
    ui->Button14->setEnabled(false);
    ui->MaskEdit1->setEnabled(false);
    ui->Button11->setEnabled(false);
    SetDetailsEnabled(true);
    ui->Edit3->setFocus();
    ui->Button15->setEnabled(true);
    ui->Button13->setEnabled(true);
}

void PatientPage::Button11Click() {
    SetDetailsEnabled(true);
    ui->Button14->setEnabled(false);
    ui->Button11->setEnabled(false);
    ui->Edit6->setFocus();
    ui->Button15->setEnabled(true);
    ui->Button17->show();
    state.session.editingPatient = true;
}

void PatientPage::EditChange() {
    ui->Button13->setEnabled(true);
    ui->Button15->setEnabled(true);
    ui->Button14->setEnabled(false);
    state.session.patientDirty = true;
}

void PatientPage::Button15Click() {
    if (state.session.patientDirty) {
        if (!AskYesNo(QStringLiteral("Skutečně si přejete zrušit provedené změny?"),
                      QStringLiteral("Změna údajů"))) {
            return;
        }
        const std::string birthNumber(state.session.patient.birthNumber.View());
        if (state.session.patientLoaded && FindPatient(state.session, birthNumber)) {
            Q_EMIT MeasurementListsChanged();
            ShowPatient(state.session.patient);
            LoadNotes();
        } else {
            ShowPlaceholders();
        }
    }
    if (!state.session.patientLoaded) {
        ui->MaskEdit1->setEnabled(true);
        ClearBirthNumber();
        // A run recorded meanwhile stays unsaved until a patient is chosen.
        Q_EMIT SaveMeasurementButtonsEnabled(false);
    }
    LeaveEditing();
    ui->Button11->setEnabled(state.session.patientLoaded);
}

void PatientPage::LeaveEditing() {
    SetDetailsEnabled(false);
    ui->Button13->setEnabled(false);
    ui->Button15->setEnabled(false);
    ui->Button14->setEnabled(true);
    ui->Button17->hide();
    state.session.editingPatient = false;
    state.session.patientDirty = false;
}

void PatientPage::CopyFieldsToCurrentPatient() {
    PatientRecord& patient = state.session.patient;
    patient.birthNumber.SetText(ui->MaskEdit1->displayText());
    patient.firstName.SetText(ui->Edit3->text());
    patient.surname.SetText(ui->Edit4->text());
    patient.street.SetText(ui->Edit7->text());
    patient.houseNumber.SetText(ui->Edit8->text());
    patient.city.SetText(ui->Edit9->text());
    patient.postcode.SetText(ui->Edit10->text());
    patient.namePrefix.SetText(ui->Edit5->text());
    patient.insurer.SetText(ui->Edit6->text());
}

void PatientPage::Button13Click() {
    const bool editingStoredPatient = !ui->Button17->isHidden();
    const PatientRecord previous = state.session.patient;
    const bool wasLoaded = state.session.patientLoaded;
    const bool wasDirty = state.session.patientDirty;

    LeaveEditing();
    ui->Button11->setEnabled(true);
    CopyFieldsToCurrentPatient();
    state.session.patientLoaded = true;
    if (SavePatient(state.session, state.session.patient, NotesText())) {
        Q_EMIT MeasurementListsChanged();
        return;
    }
    // The record is not on file: the patient is not taken as stored, and
    // the doctor can try again or cancel with everything as typed.
    state.session.patient = previous;
    state.session.patientLoaded = wasLoaded;
    state.session.patientDirty = wasDirty;
    ReturnToEditing(editingStoredPatient);
}

void PatientPage::ReturnToEditing(bool editingStoredPatient) {
    SetDetailsEnabled(true);
    ui->Button11->setEnabled(false);
    ui->Button14->setEnabled(false);
    ui->Button13->setEnabled(true);
    ui->Button15->setEnabled(true);
    ui->Button17->setVisible(editingStoredPatient);
    state.session.editingPatient = true;
    (editingStoredPatient ? ui->Edit6 : ui->Edit3)->setFocus();
}

void PatientPage::Button14Click() {
    if (ClosePatient()) {
        ui->MaskEdit1->setFocus();
    }
}

void PatientPage::Button17Click() {
    if (!AskYesNo(
            QStringLiteral("Skutečně si přejete smazat pacienta včetně všech údajů a měření?"),
            QStringLiteral("Mazání"))) {
        return;
    }
    DeletePatient(state.session, state.session.patient.birthNumber.View());
    ClosePatient();
    state.session.editingPatient = false;
    state.session.patientDirty = false;
    ui->MaskEdit1->setFocus();
}
