/*
 * Checks data management as seen in the running main window. The login page shows the last-backup
 * label and a reminder when a backup is old. The data management button is enabled only while
 * nobody is logged in. A restore from an archive replaces data the program has already read.
 * Backup and reminder times are planted with WriteMoment. The restore test drives
 * DataManagementDialog through nested WhenShown callbacks, a path chooser that returns the archive
 * name, and a QSignalSpy that waits for WorkFinished.
 */
#include "MainWindowFixture.h"
#include "ModalDialog.h"

#include "StoreChecks.h"
#include "datamanagement/BackupReminder.h"
#include "datamanagement/DataManagementDialog.h"
#include "doctors/PasswordEntryDialog.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupTimes.h"
#include "store/PasswordForm.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace fs = std::filesystem;

namespace {

// Milliseconds the restore may take before the spy gives up.
constexpr int workPatience = 30'000;

class DataManagementInTheProgram : public MainWindowFixture {
protected:
    // Doctor "anna" (password "tajne", folder 0) with the patient
    // 111111-1111, who logged in last.
    void StoreAnnaWithHerPatient() {
        UserRecord anna;
        anna.login.Set("anna");
        // The stored password form is derived from the login and the plain password.
        anna.password = StoredPasswordForm("anna", "tajne");
        anna.timeAxisSeconds = 42;
        EXPECT_TRUE(Succeeded(SaveUser(anna)));
        // Makes anna the login name prefilled on the login page.
        EXPECT_TRUE(Succeeded(WriteLastLogin("anna")));
        Session session;
        session.doctor = anna;
        session.doctor.directory.Set("0");
        PatientRecord patient;
        patient.birthNumber.Set("111111-1111");
        ASSERT_TRUE(Stored(SavePatient(session, patient, QStringLiteral("pozn"))));
    }

    void ShowLoginPage() {
        ShowAndActivate();
        // The data folder is read once the window has first been shown.
        QTest::qWait(50);
    }

    void LogIn(const char* login, const char* password) {
        Find<QLineEdit>("Edit1")->setText(QString::fromLatin1(login));
        Find<QLineEdit>("Edit2")->setText(QString::fromLatin1(password));
        QTest::mouseClick(Find<QPushButton>("Button2"), Qt::LeftButton);
    }
};

TEST_F(DataManagementInTheProgram, TheLoginPageTellsOfTheLastBackupAndRemindsOfAnOldOne) {
    // With no reminder file, an eight-day-old backup triggers one reminder and the reminder file
    // gets written.
    const QDateTime eightDaysAgo = QDateTime::currentDateTimeUtc().addDays(-8);
    ASSERT_TRUE(WriteMoment(lastBackupFile, eightDaysAgo));
    ShowLoginPage();
    EXPECT_EQ(Find<QLabel>("LastBackupLabel")->text(), LastBackupText(eightDaysAgo));
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Záloha dat"));
    EXPECT_TRUE(fs::is_regular_file(lastReminderFile));
}

// With no backup time stored, the label says no backup was made and no reminder appears.
TEST_F(DataManagementInTheProgram, ANewDataFolderIsNotRemindedOfAndSaysNoBackupWasMade) {
    ShowLoginPage();
    EXPECT_EQ(Find<QLabel>("LastBackupLabel")->text(),
              QStringLiteral("Záloha dat dosud nebyla provedena."));
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(DataManagementInTheProgram, OnlyNobodyLoggedInOpensTheDialogAndALogoutReminds) {
    ASSERT_NO_FATAL_FAILURE(StoreAnnaWithHerPatient());
    ShowLoginPage();
    auto* button = Find<QPushButton>("DataManagementButton");
    EXPECT_EQ(button->text(), QStringLiteral("Správa &dat"));
    EXPECT_TRUE(button->isEnabled());
    LogIn("anna", "tajne");
    ASSERT_TRUE(state.session.loggedIn);
    // The button is disabled while a doctor is logged in.
    EXPECT_FALSE(button->isEnabled());
    // Meanwhile the last backup and the last reminder grew a week old: back
    // on the login page, the page says so and reminds.
    const QDateTime eightDaysAgo = QDateTime::currentDateTimeUtc().addDays(-8);
    ASSERT_TRUE(WriteMoment(lastBackupFile, eightDaysAgo));
    // The reminder time is aged as well, so the reminder is due again at logout.
    ASSERT_TRUE(WriteMoment(lastReminderFile, eightDaysAgo));
    ASSERT_TRUE(rec.service.shown.empty());
    // Button3 logs out.
    Find<QPushButton>("Button3")->click();
    ASSERT_FALSE(state.session.loggedIn);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Find<QLabel>("LastBackupLabel")->text(), LastBackupText(eightDaysAgo));
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Záloha dat"));
}

// The restored folder takes the old one's place under the running program:
// what it read at start comes from the restored folder, and so does every
// later read and write.
TEST_F(DataManagementInTheProgram, AfterARestoreTheLoginAndThePatientsAreTheRestoredOnes) {
    ASSERT_NO_FATAL_FAILURE(StoreAnnaWithHerPatient());
    // The archive holds anna with password tajne, her patient, and anna as the last login.
    ASSERT_TRUE(BackUpStore("zaloha.tar.zst").done);
    // Since the backup: Anna's password changed, her patient was deleted,
    // Bara logged in last and a week went by without a backup.
    UserRecord anna = *LoginUser("anna", "tajne").user;
    anna.password = StoredPasswordForm("anna", "jine");
    EXPECT_TRUE(Succeeded(SaveUser(anna)));
    Session session;
    session.doctor = anna;
    ASSERT_TRUE(Found(FindPatient(session, "111111-1111")));
    EXPECT_TRUE(Succeeded(DeletePatient(session, "111111-1111")));
    ASSERT_TRUE(NotFound(FindPatient(session, "111111-1111")));
    EXPECT_TRUE(Succeeded(WriteLastLogin("bara")));
    // Nine days without a backup, but a reminder just now, so no reminder may appear either before
    // or after the restore.
    ASSERT_TRUE(WriteMoment(lastBackupFile, QDateTime::currentDateTimeUtc().addDays(-9)));
    ASSERT_TRUE(WriteMoment(lastReminderFile, QDateTime::currentDateTimeUtc()));

    ASSERT_TRUE(rec.service.shown.empty());

    ShowLoginPage();
    // Before the restore, the page shows the current last login, bara.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("bara"));
    bool restored = false;
    WhenShown<DataManagementDialog>(*mainWindow, [&](DataManagementDialog& dialog) {
        // The chooser returns the archive name without opening a file dialog.
        dialog.SetPathChooser([](QWidget*, DataManagementDialog::ArchiveUse) {
            return QStringLiteral("zaloha.tar.zst");
        });
        // Yes answers the restore question, which is the only message expected.
        rec.service.answers = {MessageAnswer::Yes};
        // A restore is the administrator's; his password is chosen on first use.
        WhenShown<PasswordEntryDialog>(dialog, [](PasswordEntryDialog& entry) {
            for (const char* field : {"PasswordEdit", "PasswordCheckEdit"}) {
                entry.findChild<QLineEdit*>(field)->setText(QStringLiteral("spravce"));
            }
            entry.accept();
        });
        QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
        dialog.findChild<QPushButton*>("RestoreButton")->click();
        // wait returns false if WorkFinished does not arrive within workPatience.
        restored = finished.wait(workPatience);
        // Closing the dialog ends the modal call started by the button click below.
        dialog.findChild<QPushButton*>("CloseButton")->click();
    });
    // The callback above runs inside this click, while the dialog is modal.
    QTest::mouseClick(Find<QPushButton>("DataManagementButton"), Qt::LeftButton);
    ASSERT_TRUE(restored);
    ASSERT_EQ(rec.service.shown.size(), 1u); // the question alone

    // The login field now shows anna, the last login stored in the archive.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("anna"));
    // The label must show whatever backup time is stored after the restore.
    const auto backedUpAt = ReadMoment(lastBackupFile);
    ASSERT_TRUE(backedUpAt);
    EXPECT_EQ(Find<QLabel>("LastBackupLabel")->text(), LastBackupText(*backedUpAt));

    // The password changed after the backup no longer works; the archived one does.
    LogIn("anna", "jine");
    EXPECT_FALSE(state.session.loggedIn);
    LogIn("anna", "tajne");
    ASSERT_TRUE(state.session.loggedIn);
    // The patient deleted after the backup is back.
    EXPECT_TRUE(Found(FindPatient(state.session, "111111-1111")));
    EXPECT_EQ(ReadLastLogin().Value().Text(), QStringLiteral("anna"));
}

} // namespace
