/*
 * Registers a new doctor or changes the details of the logged-in one. A caller picks the mode with
 * PrepareNewMode or PrepareEditMode before showing the dialog; the mode is later read from whether
 * the delete button is shown. Showing clears the change flag, and edits in the password and name
 * fields turn it on and enable confirming. SaveDoctor checks the entries, writes the record and,
 * when editing, copies it into the logged-in doctor and asks for a logout. Closing with changes
 * pending asks first.
 */
#include "doctors/DoctorDialog.h"

#include "model/Cp1250.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "store/PasswordForm.h"
#include "store/UsersFile.h"
#include "ui_DoctorDialog.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/FocusAndSelectAll.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/ToolWindow.h"

namespace {

const QString changesTitle = QStringLiteral("Změna údajů");

std::string Bytes(const QLineEdit& edit) {
    // Text that cannot be encoded in CP1250 becomes an empty string; the validators below keep
    // typing within CP1250.
    return Cp1250::Encode(edit.text()).value_or(std::string());
}

} // namespace

DoctorDialog::DoctorDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DoctorDialog>()) {
    ui->setupUi(this);
    NameControls();
    MakeToolWindow(*this, QStringLiteral("Registrace"), QSize(290, 285));
    for (QLineEdit* edit : {ui->loginEdit, ui->passwordEdit, ui->passwordCheckEdit,
                            ui->firstNameEdit, ui->surnameEdit}) {
        edit->setValidator(new Cp1250Validator(edit));
    }
    // The login field is not in this list, so typing only a login does not enable confirming.
    for (QLineEdit* edit :
         {ui->passwordEdit, ui->passwordCheckEdit, ui->firstNameEdit, ui->surnameEdit}) {
        ConnectGuarded(edit, &QLineEdit::textChanged, this, &DoctorDialog::DetailsEdited);
    }
    ConnectGuarded(ui->confirmButton, &QPushButton::clicked, this, &DoctorDialog::SaveDoctor);
    // QDialog's close handling calls reject(), so Cancel asks about unsaved changes too.
    ConnectGuarded(ui->cancelButton, &QPushButton::clicked, this, &DoctorDialog::close);
    ConnectGuarded(ui->deleteDoctorButton, &QPushButton::clicked, this,
                   &DoctorDialog::DeleteDoctor);
}

DoctorDialog::~DoctorDialog() = default;

void DoctorDialog::NameControls() {
    SetObjectNames({{this, "Form3"},
                    {ui->loginLabel, "Label1"},
                    {ui->passwordLabel, "Label2"},
                    {ui->passwordCheckLabel, "Label3"},
                    {ui->firstNameLabel, "Label4"},
                    {ui->surnameLabel, "Label5"},
                    {ui->loginEdit, "Edit1"},
                    {ui->passwordEdit, "Edit2"},
                    {ui->passwordCheckEdit, "Edit3"},
                    {ui->firstNameEdit, "Edit4"},
                    {ui->surnameEdit, "Edit5"},
                    {ui->deleteDoctorButton, "Button3"},
                    {ui->cancelButton, "Button2"},
                    {ui->confirmButton, "Button1"}});
}

void DoctorDialog::PrepareNewMode() {
    // Null pointers make SaveDoctor and DeleteDoctor treat the dialog as new, and hiding the
    // delete button makes InEditMode false.
    editedDoctor = nullptr;
    currentRun = nullptr;
    ui->deleteDoctorButton->hide();
    ui->loginEdit->setEnabled(true);
    ShowPasswordKept(false);
    for (QLineEdit* edit : {ui->loginEdit, ui->passwordEdit, ui->passwordCheckEdit,
                            ui->firstNameEdit, ui->surnameEdit}) {
        edit->clear();
    }
    firstFocus = ui->loginEdit;
}

void DoctorDialog::PrepareEditMode(UserRecord& doctor, MeasurementRun& run) {
    // Only pointers are kept: the doctor and the run must outlive the dialog.
    editedDoctor = &doctor;
    currentRun = &run;
    ui->passwordEdit->clear();
    ui->passwordCheckEdit->clear();
    ui->loginEdit->setText(doctor.login.Text());
    ui->firstNameEdit->setText(doctor.firstName.Text());
    ui->surnameEdit->setText(doctor.surname.Text());
    ui->deleteDoctorButton->show();
    ui->loginEdit->setEnabled(false);
    ShowPasswordKept(true);
    firstFocus = ui->firstNameEdit;
}

void DoctorDialog::ShowPasswordKept(bool kept) {
    const QString hint = kept ? QStringLiteral("beze změny") : QString();
    ui->passwordEdit->setPlaceholderText(hint);
    ui->passwordCheckEdit->setPlaceholderText(hint);
}

void DoctorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the fields were filled: PrepareEditMode's setText calls fire textChanged and
    // would otherwise leave changes pending before the user typed anything.
    StartWithoutChanges();
    if (firstFocus != nullptr) {
        FocusAndSelectAll(*firstFocus);
    }
}

void DoctorDialog::StartWithoutChanges() {
    changesPending = false;
    ui->confirmButton->setEnabled(false);
}

void DoctorDialog::DetailsEdited() {
    changesPending = true;
    ui->confirmButton->setEnabled(true);
}

bool DoctorDialog::InEditMode() const {
    // The mode is read from the delete button's visibility, which the two Prepare methods set.
    return !ui->deleteDoctorButton->isHidden();
}

void DoctorDialog::ShowEntryError(const QString& text) {
    ShowInformation(text, QStringLiteral("Chyba!"));
}

void DoctorDialog::SaveDoctor() {
    // Checks in order: unchanged entries do nothing, then the two passwords must match, the login
    // must be filled, and a password is needed unless the logged-in doctor keeps his.
    if (!changesPending) {
        return;
    }
    if (ui->passwordEdit->text() != ui->passwordCheckEdit->text()) {
        ShowEntryError(QStringLiteral("Položky¨\"heslo\" a \"kontrola hesla\" mysí být stejné."));
        return;
    }
    if (ui->loginEdit->text().isEmpty()) {
        ShowEntryError(QStringLiteral("Položka¨\"jméno\" mysí být vyplněna."));
        FocusAndSelectAll(*ui->loginEdit);
        return;
    }
    const bool editing = InEditMode() && editedDoctor != nullptr;
    // The logged-in doctor who leaves both password fields empty keeps his
    // password: only a new one is typed.
    const bool keepingPassword = editing && ui->passwordEdit->text().isEmpty();
    // Both fields empty: for a new doctor this is an error; when editing, the stored password is
    // kept.
    if (ui->passwordEdit->text().isEmpty() && !keepingPassword) {
        ShowEntryError(QStringLiteral("Položka¨\"heslo\" mysí být vyplněna."));
        FocusAndSelectAll(*ui->passwordEdit);
        return;
    }
    const std::string login = Bytes(*ui->loginEdit);
    // Editing skips the lookup, since the login field is disabled and cannot name another user.
    const Result<bool> exists = editing ? Result<bool>(false) : UserExists(login);
    // A users file that cannot be read is told, and the save that follows
    // finds it so too.
    ReportFailures(exists.Failures());
    // A failed lookup gives no value and the save goes ahead.
    if (exists.HasValue() && exists.Value()) {
        ShowEntryError(QStringLiteral(
            "Uživatel s tímto přihlašovacím jménem již existuje. Zvolte prosím jiné."));
        FocusAndSelectAll(*ui->loginEdit);
        return;
    }

    UserRecord record;
    record.login.Set(login);
    record.password = keepingPassword ? editedDoctor->password
                                      : StoredPasswordForm(login, Bytes(*ui->passwordEdit));
    record.firstName.Set(Bytes(*ui->firstNameEdit));
    record.surname.Set(Bytes(*ui->surnameEdit));
    // Only a new doctor gets newUserTimeAxisSeconds; an edited one keeps his own.
    record.timeAxisSeconds = editing ? editedDoctor->timeAxisSeconds : newUserTimeAxisSeconds;
    // Failures to save are reported, but the dialog still clears its changes and closes.
    ReportFailures(SaveUser(record));
    changesPending = false;
    if (editing) {
        // Should the logout be refused, the doctor stays logged in with the
        // details just saved: his record is written back when the program
        // ends, and must not bring the old ones back then.
        editedDoctor->password = record.password;
        editedDoctor->firstName = record.firstName;
        editedDoctor->surname = record.surname;
        Q_EMIT LogoutRequested();
    }
    close();
}

void DoctorDialog::DeleteDoctor() {
    if (editedDoctor == nullptr ||
        !AskYesNo(QStringLiteral("Skutečně si přejete smazat uživatele včetně všech pacientů?"),
                  changesTitle)) {
        return;
    }
    // The run is marked saved before the patient is asked to close, and the patient is closed
    // before the user and his patients are deleted.
    currentRun->saved = true;
    Q_EMIT PatientCloseRequested();
    ReportFailures(DeleteUser(*editedDoctor, Bytes(*ui->loginEdit)));
    // A logout follows because the deleted user was the one logged in.
    Q_EMIT LogoutRequested();
    changesPending = false;
    close();
}

void DoctorDialog::reject() {
    // Asks only with changes pending; once the user agrees, the flag is cleared so the dialog
    // closes without asking again.
    if (changesPending) {
        if (!AskYesNo(QStringLiteral("Skutečně si přejete neuložit právě provedené změny?"),
                      changesTitle)) {
            return;
        }
        changesPending = false;
    }
    QDialog::reject();
}
