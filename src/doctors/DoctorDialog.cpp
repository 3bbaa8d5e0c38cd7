#include "doctors/DoctorDialog.h"

#include "model/AppState.h"
#include "model/Cp1250.h"
#include "model/MessageService.h"
#include "store/PasswordForm.h"
#include "store/UsersFile.h"
#include "ui_DoctorDialog.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/Guarded.h"
#include "widgets/ToolWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const QString changesTitle = QStringLiteral("Změna údajů");

std::string Bytes(const QLineEdit& edit) {
    return Cp1250::Encode(edit.text()).value_or(std::string());
}

} // namespace

DoctorDialog::DoctorDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DoctorDialog>()) {
    ui->setupUi(this);
    MakeToolWindow(*this, QStringLiteral("Registrace"), QSize(290, 285));
    for (QLineEdit* edit : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5}) {
        edit->setValidator(new Cp1250Validator(edit));
    }
    for (QLineEdit* edit : {ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5}) {
        ConnectGuarded(edit, &QLineEdit::textChanged, this, &DoctorDialog::EditChange);
    }
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &DoctorDialog::Button1Click);
    ConnectGuarded(ui->Button2, &QPushButton::clicked, this, &DoctorDialog::close);
    ConnectGuarded(ui->Button3, &QPushButton::clicked, this, &DoctorDialog::Button3Click);
}

DoctorDialog::~DoctorDialog() = default;

void DoctorDialog::PrepareNewMode() {
    editedState = nullptr;
    ui->Button3->hide();
    ui->Edit1->setEnabled(true);
    for (QLineEdit* edit : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5}) {
        edit->clear();
    }
    activeControl = ui->Edit1;
}

void DoctorDialog::PrepareEditMode(AppState& state) {
    editedState = &state;
    const UserRecord& user = state.session.doctor;
    ui->Edit2->clear();
    ui->Edit3->clear();
    ui->Edit1->setText(user.login.Text());
    ui->Edit4->setText(user.firstName.Text());
    ui->Edit5->setText(user.surname.Text());
    ui->Button3->show();
    ui->Edit1->setEnabled(false);
    activeControl = ui->Edit4;
}

void DoctorDialog::showEvent(QShowEvent* event) {
    // Centred on the screen, not over the main window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    FormActivate();
    if (activeControl != nullptr) {
        activeControl->setFocus();
    }
}

void DoctorDialog::FormActivate() {
    changesPending = false;
    ui->Button1->setEnabled(false);
}

void DoctorDialog::EditChange() {
    changesPending = true;
    ui->Button1->setEnabled(true);
}

bool DoctorDialog::InEditMode() const {
    return !ui->Button3->isHidden();
}

void DoctorDialog::ShowEntryError(const QString& text) {
    ShowInformation(text, QStringLiteral("Chyba!"));
}

void DoctorDialog::Button1Click() {
    if (!changesPending) {
        return;
    }
    if (ui->Edit2->text() != ui->Edit3->text()) {
        ShowEntryError(QStringLiteral("Položky¨\"heslo\" a \"kontrola hesla\" mysí být stejné."));
        return;
    }
    if (ui->Edit1->text().isEmpty()) {
        ShowEntryError(QStringLiteral("Položka¨\"jméno\" mysí být vyplněna."));
        ui->Edit1->setFocus();
        return;
    }
    if (ui->Edit2->text().isEmpty()) {
        ShowEntryError(QStringLiteral("Položka¨\"heslo\" mysí být vyplněna."));
        ui->Edit2->setFocus();
        return;
    }
    const std::string login = Bytes(*ui->Edit1);
    const bool editing = InEditMode() && editedState != nullptr;
    if (!editing && UserExists(login)) {
        ShowEntryError(QStringLiteral(
            "Uživatel s tímto přihlašovacím jménem již existuje. Zvolte prosím jiné."));
        ui->Edit1->setFocus();
        return;
    }

    UserRecord record;
    record.login.Set(login);
    record.password = StoredPasswordForm(login, Bytes(*ui->Edit2));
    record.firstName.Set(Bytes(*ui->Edit4));
    record.surname.Set(Bytes(*ui->Edit5));
    record.timeAxisSeconds =
        editing ? editedState->session.doctor.timeAxisSeconds : newUserTimeAxisSeconds;
    SaveUser(record);
    changesPending = false;
    if (editing) {
        // Should the logout be refused, the doctor stays logged in with the
        // details just saved: his record is written back when the program
        // ends, and must not bring the old ones back then.
        UserRecord& user = editedState->session.doctor;
        user.password = record.password;
        user.firstName = record.firstName;
        user.surname = record.surname;
        Q_EMIT LogoutRequested();
    }
    close();
}

void DoctorDialog::Button3Click() {
    if (editedState == nullptr ||
        !AskYesNo(QStringLiteral("Skutečně si přejete smazat uživatele včetně všech pacientů?"),
                  changesTitle)) {
        return;
    }
    editedState->run.saved = true;
    Q_EMIT PatientCloseRequested();
    DeleteUser(editedState->session.doctor, Bytes(*ui->Edit1));
    Q_EMIT LogoutRequested();
    changesPending = false;
    close();
}

void DoctorDialog::reject() {
    if (changesPending) {
        if (!AskYesNo(QStringLiteral("Skutečně si přejete neuložit právě provedené změny?"),
                      changesTitle)) {
            return;
        }
        changesPending = false;
    }
    QDialog::reject();
}
