#pragma once

#include "store/DoctorAccounts.h"

#include <QDialog>

#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;

// The administrator's list of the doctors: login, names and number of
// patients, never who the patients are. The selected doctor's names can
// be changed, a new password set for him (he chooses his own at his next
// login), his patients moved to another doctor, and he can be deleted
// once he has no patients left.
class DoctorsDialog : public QDialog {
    Q_OBJECT

public:
    explicit DoctorsDialog(QWidget* parent);

    void RenameSelected();
    void ResetPasswordOfSelected();
    void MovePatientsOfSelected();
    void DeleteSelected();

private:
    void Reload();
    std::optional<UserRecord> Selected() const;
    // Opens the move of the doctor's patients; with all of them chosen when
    // they keep him from being deleted.
    void OpenMove(const UserRecord& from, bool allPatients);

    std::vector<DoctorSummary> doctors;
    QTableWidget* table;
    QPushButton* renameButton;
    QPushButton* passwordButton;
    QPushButton* moveButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;
};
