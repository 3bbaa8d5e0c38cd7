#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class PatientPage;
}

class QLineEdit;
struct MeasurementRun;
struct PatientRecord;
struct Session;

// The patients page: the doctor types a birth number, confirms a found
// patient or registers an unknown one, edits the patient's details and
// notes, deletes him or changes to another patient. It reaches no other
// page: what concerns them it announces by its signals.
class PatientPage : public QWidget {
    Q_OBJECT

public:
    PatientPage(Session& session, const MeasurementRun& run, QWidget* parent);
    ~PatientPage() override;

    // Closes the current patient; false when the doctor cancels. Without
    // one, closing is taken as done.
    void SetClosePatient(std::function<bool()> closePatient);

    // The page as closing a patient leaves it: placeholders in the disabled
    // detail fields, the birth-number field enabled and empty.
    void EnterNoPatientMode();
    // Empties the birth number field and puts the focus there, after a
    // birth number that did not fit its mask.
    void ClearBirthNumber();
    // After a login: the birth number can be typed.
    void LoggedIn();
    // After a logout: nothing on the page can be used.
    void LoggedOut();

    void BirthNumberEdited();
    void BirthNumberEntered();
    void StartEditingDetails();
    void DetailsEdited();
    void CancelChanges();
    void SaveChanges();
    void ChangePatient();
    void DeleteCurrentPatient();
    // Moves the current patient to a doctor of the doctor's choice.
    void MoveCurrentPatient();

Q_SIGNALS:
    // The current patient changed or was stored: his measurement lists are
    // to be filled again.
    void MeasurementListsChanged();
    // A found patient was confirmed: the measurement page takes over.
    void PatientConfirmed();
    // Both "&Uložit měření" buttons are to be enabled or disabled.
    void SaveMeasurementButtonsEnabled(bool enabled);

private:
    void NameControls();
    void LookUpBirthNumber(const QString& birthNumber);
    void ConfirmFoundPatient();
    void OfferRegistration();
    void ShowPatient(const PatientRecord& patient);
    void ShowPlaceholders();
    void LoadNotes();
    void CopyFieldsToCurrentPatient();
    void SetDetailsEnabled(bool enabled);
    void LeaveEditing();
    void ReturnToEditing(bool editingStoredPatient);
    bool ClosePatient();
    void ShowRemovalButtons(bool shown);
    QString NotesText() const;
    std::vector<QLineEdit*> DetailFields() const;

    Session& session;
    // Whether the run on the measurement page is stored decides the
    // "&Uložit měření" buttons.
    const MeasurementRun& run;
    std::unique_ptr<Ui::PatientPage> ui;
    std::function<bool()> closePatient;
};
