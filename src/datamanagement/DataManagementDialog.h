#pragma once

#include "maintenance/Backup.h"
#include "maintenance/StoreCheck.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <vector>

class BackgroundTask;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// "Správa dat", opened from the login page while nobody is logged in: a
// backup of the data folder into one file, a restore from such a file, and
// the consistency check with its repair on request. The work runs off the
// interface thread; meanwhile no other work starts and the dialog does not
// close, and past a second a progress bar shows how far it got. Backup and
// check are everybody's; restore, repair, the doctors' editing and the
// administrator's password ask for the administrator's password first,
// once while the dialog is open.
class DataManagementDialog : public QDialog {
    Q_OBJECT

public:
    enum class ArchiveUse { Save, Open };
    // The archive's path, or an empty text when the user cancelled. The
    // program asks with the standard file dialogs; tests answer directly.
    using PathChooser = std::function<QString(QWidget* parent, ArchiveUse use)>;

    explicit DataManagementDialog(QWidget* parent);
    ~DataManagementDialog() override;

    void SetPathChooser(PathChooser chooser);

    void BackUp();
    void Restore();
    void Check();
    void Repair();
    void EditDoctors();
    void ChangeAdministratorPassword();
    void ViewAuditLog();

    bool IsWorking() const;
    // What the last work found or did, as the dialog shows it.
    QString ResultText() const;

    // Refused while work runs, whether by "Zavřít", Esc or the window's
    // close button.
    void reject() override;

Q_SIGNALS:
    // On the interface thread, when work has ended and its result is shown.
    void WorkFinished();
    // data/ was exchanged for a restored one: what the program read from
    // the old folder is stale.
    void DataRestored();

private:
    void NameControls();
    // Runs the work off the interface thread; `whenDone` follows on it.
    void StartWork(const QString& doing, std::function<void(const MaintenanceProgress&)> work,
                   std::function<void()> whenDone);
    void WorkEnded();
    void ShowProgress();
    void ShowOutcome();
    // The recovery files of interrupted runs that the store holds, for the
    // administrator.
    void ShowRecoveryFiles();
    void ShowFindings();
    void ShowRepairResult();
    void SetButtonsEnabled(bool enabled);
    // Whether the administrator is in; asks for his password when not yet.
    bool AdministratorIn();

    PathChooser chooseArchive;
    BackgroundTask* task;
    QTimer* progressTimer;
    QElapsedTimer workTime;
    std::function<void()> afterWork;
    // Written by the work, read once it has ended.
    MaintenanceOutcome outcome;
    std::vector<StoreFinding> findings;
    StoreRepair repair;
    bool administratorIn = false;

    QLabel* introLabel;
    QPushButton* backupButton;
    QPushButton* restoreButton;
    QPushButton* checkButton;
    QProgressBar* progressBar;
    QPlainTextEdit* resultText;
    QPushButton* repairButton;
    QPushButton* doctorsButton;
    QPushButton* adminPasswordButton;
    QPushButton* auditLogButton;
    QPushButton* closeButton;
    QLabel* recoveryLabel;
};
