#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DoctorDialog;
}

class QLineEdit;
struct AppState;

// The registration dialog: registers a new doctor, or edits or deletes the
// one who is logged in. It is in edit mode exactly while its delete button
// is shown.
class DoctorDialog : public QDialog {
    Q_OBJECT

public:
    explicit DoctorDialog(QWidget* parent);
    ~DoctorDialog() override;

    // Empty fields for a new doctor, the login name ready for typing.
    void PrepareNewMode();

    // The logged-in doctor's names; the password is typed anew, twice, to
    // confirm any change.
    void PrepareEditMode(AppState& state);

    // Every way of closing asks first when changes would be lost.
    void reject() override;

Q_SIGNALS:
    // The active doctor was saved or deleted: log out as "Odhlásit" does.
    void LogoutRequested();
    // The active doctor is about to be deleted: close the current patient
    // without asking to save.
    void PatientCloseRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void EditChange();
    void Button1Click();
    void Button3Click();
    bool InEditMode() const;
    void ShowEntryError(const QString& text);

    std::unique_ptr<Ui::DoctorDialog> ui;
    AppState* editedState = nullptr;
    QLineEdit* activeControl = nullptr;
    bool changesPending = false;
};
