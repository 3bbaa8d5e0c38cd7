#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DoctorDialog;
}

class QLineEdit;
struct MeasurementRun;
struct UserRecord;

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

    // The logged-in doctor's names; his password stays as it is unless a
    // new one is typed, twice. Deleting him takes the current run as saved,
    // so that closing his patient does not offer to save it.
    void PrepareEditMode(UserRecord& doctor, MeasurementRun& run);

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
    void NameControls();
    void StartWithoutChanges();
    // Says in the empty password fields that leaving them empty keeps the
    // password, in edit mode.
    void ShowPasswordKept(bool kept);
    void DetailsEdited();
    void SaveDoctor();
    void DeleteDoctor();
    bool InEditMode() const;
    void ShowEntryError(const QString& text);

    std::unique_ptr<Ui::DoctorDialog> ui;
    // The logged-in doctor and the current run, in edit mode only.
    UserRecord* editedDoctor = nullptr;
    MeasurementRun* currentRun = nullptr;
    // The field that gets the focus when the dialog shows.
    QLineEdit* firstFocus = nullptr;
    bool changesPending = false;
};
