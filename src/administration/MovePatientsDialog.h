#pragma once

#include "model/UserRecord.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The administrator moves one patient, named by his birth number, or all
// of a doctor's patients to another doctor. The administrator sees no
// patient's name: he names the patient by the birth number he was given.
class MovePatientsDialog : public QDialog {
    Q_OBJECT

public:
    MovePatientsDialog(QWidget* parent, const UserRecord& from, std::vector<UserRecord> others);

    // Starting with all patients chosen, as when a doctor is to be deleted.
    void ChooseAllPatients();

    // Moves as chosen and tells how it went; a birth number of the wrong
    // form keeps the dialog open.
    void accept() override;

private:
    UserRecord source;
    std::vector<UserRecord> doctors;
    QRadioButton* allPatientsChoice;
    QRadioButton* onePatientChoice;
    QLineEdit* birthNumberEdit;
    QComboBox* targetChoice;
};
