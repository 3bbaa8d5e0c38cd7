#include "LoginPage.h"

#include "doctors/DoctorDialog.h"
#include "model/AppState.h"
#include "model/Cp1250.h"
#include "model/MessageService.h"
#include "store/UsersFile.h"
#include "ui_LoginPage.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/Guarded.h"

LoginPage::LoginPage(AppState& appState, QWidget* parent)
    : QWidget(parent), state(appState), ui(std::make_unique<Ui::LoginPage>()) {
    ui->setupUi(this);
    ui->Edit1->setValidator(new Cp1250Validator(ui->Edit1));
    ui->Edit2->setValidator(new Cp1250Validator(ui->Edit2));
    // Enter in either field logs in; on a button, Enter presses that button.
    ConnectGuarded(ui->Edit1, &QLineEdit::returnPressed, this, &LoginPage::Button2Click);
    ConnectGuarded(ui->Edit2, &QLineEdit::returnPressed, this, &LoginPage::Button2Click);
    for (QPushButton* button : {ui->Button1, ui->Button2, ui->Button3, ui->Button8, ui->Button9}) {
        button->setAutoDefault(true);
    }
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &LoginPage::AboutRequested);
    ConnectGuarded(ui->Button2, &QPushButton::clicked, this, &LoginPage::Button2Click);
    ConnectGuarded(ui->Button3, &QPushButton::clicked, this, &LoginPage::Button3Click);
    ConnectGuarded(ui->Button8, &QPushButton::clicked, this, &LoginPage::Button8Click);
    ConnectGuarded(ui->Button9, &QPushButton::clicked, this, &LoginPage::Button9Click);
}

LoginPage::~LoginPage() = default;

void LoginPage::SetRegistrationDialog(DoctorDialog& dialog) {
    form3 = &dialog;
    connect(form3, &DoctorDialog::LogoutRequested, this, &LoginPage::Button3Click);
    connect(form3, &DoctorDialog::PatientCloseRequested, this, [this] {
        if (closePatient) {
            closePatient();
        }
    });
}

void LoginPage::FocusLogin() {
    ui->Edit1->setFocus();
}

void LoginPage::FocusRegistration() {
    ui->Button9->setFocus();
}

void LoginPage::ShowLastLogin(const QString& login) {
    ui->Edit1->setText(login);
}

void LoginPage::SetClosePatient(std::function<bool()> closer) {
    closePatient = std::move(closer);
}

void LoginPage::ShowLoginWarning(const QString& text) {
    Messages().Show({text, QStringLiteral("Přihlášení"), MessageIcon::Warning, MessageButtons::Ok,
                     MessageAnswer::Ok});
}

void LoginPage::Button2Click() {
    if (!ui->Button2->isEnabled()) {
        return;
    }
    if (ui->Edit1->text().isEmpty()) {
        ShowLoginWarning(QStringLiteral("Nebylo zadáno jméno!"));
        ui->Edit1->setFocus();
        return;
    }
    if (ui->Edit2->text().isEmpty()) {
        ShowLoginWarning(QStringLiteral("Nebylo zadáno heslo!"));
        ui->Edit2->setFocus();
        return;
    }
    const std::string login = Cp1250::Encode(ui->Edit1->text()).value_or(std::string());
    const std::string password = Cp1250::Encode(ui->Edit2->text()).value_or(std::string());
    const std::optional<UserRecord> doctor = LoginUser(login, password);
    if (!doctor) {
        ShowLoginWarning(QStringLiteral("Špatné jméno nebo heslo!"));
        ui->Edit2->clear();
        ui->Edit1->setFocus();
        return;
    }
    state.session.doctor = *doctor;
    ui->Edit2->setEnabled(false);
    ui->Edit1->setEnabled(false);
    ui->Button2->setEnabled(false);
    ui->Button3->setEnabled(true);
    ui->Button8->setEnabled(true);
    state.session.loggedIn = true;
    WriteLastLogin(state.session.doctor.login.View());
    Q_EMIT LoggedIn();
}

void LoginPage::Button3Click() {
    if (closePatient && !closePatient()) {
        return;
    }
    ui->Edit2->setEnabled(true);
    ui->Edit2->clear();
    ui->Edit1->setEnabled(true);
    ui->Edit1->clear();
    ui->Button2->setEnabled(true);
    ui->Button3->setEnabled(false);
    ui->Button8->setEnabled(false);
    state.session.loggedIn = false;
    ui->Edit1->setFocus();
    state.session.doctor.timeAxisSeconds = newUserTimeAxisSeconds;
    state.run.priorityMode = 1;
    Q_EMIT LoggedOut();
}

void LoginPage::Button8Click() {
    if (form3 != nullptr) {
        form3->PrepareEditMode(state);
        form3->exec();
    }
}

void LoginPage::Button9Click() {
    if (form3 != nullptr) {
        form3->PrepareNewMode();
        form3->exec();
    }
}
