/*
 * Drives the first page of the program. It checks the typed name and password through LoginUser,
 * may make a doctor whose password the administrator set choose his own, and then stores him in
 * the shared Session and switches the page's controls into the logged-in state. LogOut reverses
 * that, but only after the close-patient callback agrees; it is reached both from the "Odhlásit"
 * button and from the registration dialog's LogoutRequested signal. Without a registration dialog,
 * "Registrovat" and "Editovat" do nothing; without a close-patient callback, a logout goes ahead
 * at once.
 */
#include "LoginPage.h"

#include "doctors/DoctorDialog.h"
#include "doctors/PasswordEntryDialog.h"
#include "model/Cp1250.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "store/DoctorAccounts.h"
#include "store/PasswordChangeMarks.h"
#include "store/UsersFile.h"
#include "ui_LoginPage.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/FocusAndSelectAll.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"

LoginPage::LoginPage(Session& currentSession, MeasurementRun& currentRun, QWidget* parent)
    : QWidget(parent), session(currentSession), run(currentRun),
      ui(std::make_unique<Ui::LoginPage>()) {
    ui->setupUi(this);
    NameControls();
    // Both fields take only text that Windows-1250 can hold, so LogIn can encode what they
    // contain.
    ui->loginEdit->setValidator(new Cp1250Validator(ui->loginEdit));
    ui->passwordEdit->setValidator(new Cp1250Validator(ui->passwordEdit));
    // Enter in either field logs in; on a button, Enter presses that button.
    ConnectGuarded(ui->loginEdit, &QLineEdit::returnPressed, this, &LoginPage::LogIn);
    ConnectGuarded(ui->passwordEdit, &QLineEdit::returnPressed, this, &LoginPage::LogIn);
    for (QPushButton* button :
         {ui->aboutButton, ui->loginButton, ui->logoutButton, ui->editDoctorButton,
          ui->registerButton, ui->dataManagementButton}) {
        button->setAutoDefault(true);
    }
    ConnectGuarded(ui->aboutButton, &QPushButton::clicked, this, &LoginPage::AboutRequested);
    ConnectGuarded(ui->dataManagementButton, &QPushButton::clicked, this,
                   &LoginPage::DataManagementRequested);
    ConnectGuarded(ui->loginButton, &QPushButton::clicked, this, &LoginPage::LogIn);
    ConnectGuarded(ui->logoutButton, &QPushButton::clicked, this, &LoginPage::LogOut);
    ConnectGuarded(ui->editDoctorButton, &QPushButton::clicked, this, &LoginPage::EditDoctor);
    ConnectGuarded(ui->registerButton, &QPushButton::clicked, this, &LoginPage::RegisterDoctor);
}

LoginPage::~LoginPage() = default;

void LoginPage::NameControls() {
    // Gives each control a fixed object name, whatever the widget is called in the form.
    SetObjectNames({{this, "TabSheet1"},
                    {ui->loginPanel, "Panel1"},
                    {ui->loginLabel, "Label1"},
                    {ui->passwordLabel, "Label2"},
                    {ui->loginEdit, "Edit1"},
                    {ui->passwordEdit, "Edit2"},
                    {ui->logoutButton, "Button3"},
                    {ui->loginButton, "Button2"},
                    {ui->registerButton, "Button9"},
                    {ui->editDoctorButton, "Button8"},
                    {ui->aboutButton, "Button1"},
                    {ui->dataManagementButton, "DataManagementButton"},
                    {ui->lastBackupLabel, "LastBackupLabel"}});
}

void LoginPage::SetRegistrationDialog(DoctorDialog& dialog) {
    doctorDialog = &dialog;
    // A save or delete of the active doctor in the dialog ends in the same LogOut as the button,
    // including its close-patient check.
    connect(doctorDialog, &DoctorDialog::LogoutRequested, this, &LoginPage::LogOut);
    // The callback's true or false is not looked at here.
    connect(doctorDialog, &DoctorDialog::PatientCloseRequested, this, [this] {
        if (closePatient) {
            closePatient();
        }
    });
}

void LoginPage::FocusLogin() {
    FocusAndSelectAll(*ui->loginEdit);
}

void LoginPage::FocusRegistration() {
    ui->registerButton->setFocus();
}

// With the last login shown, the doctor types his password next: were the
// focus left in the name field, it would show the password in clear text.
void LoginPage::ShowLastLogin(const QString& login) {
    ui->loginEdit->setText(login);
    // An empty last login leaves the focus where it was.
    if (!login.isEmpty()) {
        FocusAndSelectAll(*ui->passwordEdit);
    }
}

void LoginPage::SetClosePatient(std::function<bool()> closer) {
    closePatient = std::move(closer);
}

void LoginPage::ShowLastBackup(const QString& line) {
    ui->lastBackupLabel->setText(line);
}

void LoginPage::ShowLoginWarning(const QString& text) {
    // A warning with a single OK button, titled "Přihlášení".
    Messages().Show({text, QStringLiteral("Přihlášení"), MessageIcon::Warning, MessageButtons::Ok,
                     MessageAnswer::Ok});
}

void LoginPage::LogIn() {
    // Both Enter in a field and the button reach here; once a doctor is logged in the button is
    // disabled and this returns at once.
    if (!ui->loginButton->isEnabled()) {
        return;
    }
    // The name is checked before the password, so with both empty only the missing name is
    // reported.
    if (ui->loginEdit->text().isEmpty()) {
        ShowLoginWarning(QStringLiteral("Nebylo zadáno jméno!"));
        FocusAndSelectAll(*ui->loginEdit);
        return;
    }
    if (ui->passwordEdit->text().isEmpty()) {
        ShowLoginWarning(QStringLiteral("Nebylo zadáno heslo!"));
        FocusAndSelectAll(*ui->passwordEdit);
        return;
    }
    // The validators keep the fields to Windows-1250 text; should the encoding fail anyway, an
    // empty string is passed on.
    const std::string login = Cp1250::Encode(ui->loginEdit->text()).value_or(std::string());
    const std::string password = Cp1250::Encode(ui->passwordEdit->text()).value_or(std::string());
    const LoginAnswer answer = LoginUser(login, password);
    // Failures are reported first, whatever the answer turns out to be.
    ReportFailures(answer.failures);
    if (!answer.judged) {
        // Why the users file could not be read has been said; the name and
        // password may well be right, and stay for another try.
        return;
    }
    // A wrong name or password clears the password and selects the name for retyping.
    if (!answer.user) {
        ShowLoginWarning(QStringLiteral("Špatné jméno nebo heslo!"));
        ui->passwordEdit->clear();
        FocusAndSelectAll(*ui->loginEdit);
        return;
    }
    // He is let in only with the record WithOwnPassword returns, which after a password change
    // carries the password he has just chosen.
    std::optional<UserRecord> doctor = WithOwnPassword(*answer.user);
    // A cancelled or unstored password change keeps him out; the password field is emptied for
    // another try.
    if (!doctor) {
        ui->passwordEdit->clear();
        FocusAndSelectAll(*ui->passwordEdit);
        return;
    }
    // Nothing in the session changes until every check above has passed.
    session.doctor = *doctor;
    ui->passwordEdit->setEnabled(false);
    ui->loginEdit->setEnabled(false);
    ui->loginButton->setEnabled(false);
    ui->logoutButton->setEnabled(true);
    ui->editDoctorButton->setEnabled(true);
    // The data folder is everybody's: only with nobody logged in may it be
    // backed up or replaced.
    ui->dataManagementButton->setEnabled(false);
    session.loggedIn = true;
    // A failure to record the login name is only reported; the login stands.
    ReportFailures(WriteLastLogin(session.doctor.login.View()));
    Q_EMIT LoggedIn();
}

void LoginPage::LogOut() {
    // When the callback returns false, the doctor stays logged in and nothing on the page changes.
    if (closePatient && !closePatient()) {
        return;
    }
    ui->passwordEdit->setEnabled(true);
    ui->passwordEdit->clear();
    ui->loginEdit->setEnabled(true);
    ui->loginEdit->clear();
    ui->loginButton->setEnabled(true);
    ui->logoutButton->setEnabled(false);
    ui->editDoctorButton->setEnabled(false);
    ui->dataManagementButton->setEnabled(true);
    session.loggedIn = false;
    FocusAndSelectAll(*ui->loginEdit);
    // Reset before LoggedOut is emitted, so the next doctor starts with newUserTimeAxisSeconds and
    // priority mode 1 rather than what the last one left.
    session.doctor.timeAxisSeconds = newUserTimeAxisSeconds;
    run.priorityMode = 1;
    Q_EMIT LoggedOut();
}

void LoginPage::EditDoctor() {
    // Without a registration dialog set, the button does nothing.
    if (doctorDialog != nullptr) {
        // Edit mode works on the session's doctor and run themselves, by reference.
        doctorDialog->PrepareEditMode(session.doctor, run);
        doctorDialog->exec();
    }
}

void LoginPage::RegisterDoctor() {
    if (doctorDialog != nullptr) {
        doctorDialog->PrepareNewMode();
        doctorDialog->exec();
    }
}

// A doctor whose password the administrator set chooses his own before he
// is let in; nothing when he cancels or it cannot be stored.
std::optional<UserRecord> LoginPage::WithOwnPassword(const UserRecord& doctor) {
    // The mark is looked up by login name; when it cannot be read, the failure is reported and the
    // doctor is let in as he is.
    const Result<bool> due = PasswordChangeMarks::IsDue(doctor.login.View());
    ReportFailures(due.Failures());
    if (!due.HasValue() || !due.Value()) {
        return doctor;
    }
    // Entry::Twice: the new password must be typed twice and may not be empty.
    PasswordEntryDialog dialog(this, PasswordEntryDialog::Entry::Twice,
                               QStringLiteral("Přihlášení"),
                               QStringLiteral("Heslo vám nastavil správce. Zvolte si prosím "
                                              "vlastní heslo; to nastavené pak už neplatí."));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // ChooseOwnPassword gives the record with the new password; without a value, the failures say
    // why and nothing is returned, so the login stops.
    const Result<UserRecord> chosen = ChooseOwnPassword(doctor, dialog.Password());
    ReportFailures(chosen.Failures());
    return chosen.HasValue() ? std::optional(chosen.Value()) : std::nullopt;
}
