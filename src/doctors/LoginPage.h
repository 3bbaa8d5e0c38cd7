#pragma once

#include "model/UserRecord.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class LoginPage;
}

class DoctorDialog;
struct MeasurementRun;
struct Session;

// The first page: logging in and out, registering and editing doctors, the
// about dialog, and the care of the data folder with its last backup.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    LoginPage(Session& session, MeasurementRun& run, QWidget* parent);
    ~LoginPage() override;

    // The registration dialog that "Registrovat" and "Editovat" open; it
    // logs the doctor out through this page.
    void SetRegistrationDialog(DoctorDialog& dialog);

    // Closes the current patient before a logout; false when the doctor
    // cancels. Without a patients page there is nothing to close.
    void SetClosePatient(std::function<bool()> closePatient);

    // Puts the focus into the login name, ready for typing.
    void FocusLogin();
    // Puts the focus on "Registrovat", for a first start.
    void FocusRegistration();
    // Puts the login name of the last login into its field, and the focus
    // into the password field when there is one.
    void ShowLastLogin(const QString& login);

    // The line that says when the data were last backed up.
    void ShowLastBackup(const QString& line);

    void LogIn();
    void LogOut();
    void EditDoctor();
    void RegisterDoctor();

Q_SIGNALS:
    // "O programu" was pressed; the main window shows the about dialog.
    void AboutRequested();
    // "Správa dat" was pressed, which only nobody logged in can do.
    void DataManagementRequested();
    // A doctor logged in: the patients page takes over.
    void LoggedIn();
    // The doctor logged out: the other pages drop what was the doctor's.
    void LoggedOut();

private:
    void NameControls();
    void ShowLoginWarning(const QString& text);
    std::optional<UserRecord> WithOwnPassword(const UserRecord& doctor);

    Session& session;
    MeasurementRun& run;
    std::unique_ptr<Ui::LoginPage> ui;
    DoctorDialog* doctorDialog = nullptr;
    std::function<bool()> closePatient;
};
