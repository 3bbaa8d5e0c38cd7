/*
 * Drives DoctorsDialog and MovePatientsDialog against a real data folder in a temporary working
 * directory. SetUp saves three doctors through SaveUser and stores patients in each doctor's
 * folder. Message boxes take their answers from the MessageRecorder's queue. Nested modal dialogs
 * are handled by WhenShown callbacks, which fill in fields and accept before the outer call
 * returns. Each test then checks both the table rows and what reached disk: the users file, the
 * patient files, the password-change marks and the audit log.
 */
#include "administration/DoctorsDialog.h"
#include "ActiveWindow.h"
#include "LoggedActions.h"
#include "ModalDialog.h"
#include "OutcomeCodes.h"
#include "RecordingMessageService.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "administration/DoctorNamesDialog.h"
#include "administration/MovePatientsDialog.h"
#include "doctors/PasswordEntryDialog.h"
#include "store/PasswordChangeMarks.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Anna (data/0) with two patients, Bara (data/1) with one of the same
// birth number as one of Anna's, Cyril (data/2) with none.
class DoctorsDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // Created first so that the users and patients saved below have their folder.
        ASSERT_TRUE(EnsureDirectory("data").HasValue());
        for (const char* login : {"anna", "bara", "cyril"}) {
            // MakeUser fills in the names: the rows later show first name Jan and the login as
            // surname.
            ASSERT_TRUE(Succeeded(SaveUser(MakeUser(login, "x", login))));
        }
        // Read back in stored order, so users[0] is anna and users[1] is bara. The birth number
        // stored under both of them sets up the refused move tested later.
        const std::vector<UserRecord> users = ReadUsers();
        Store(users[0], "805512-1234");
        Store(users[0], "700101-0001");
        Store(users[1], "700101-0001");
        dialog = std::make_unique<DoctorsDialog>(nullptr);
    }

    static void Store(const UserRecord& doctor, const char* birthNumber) {
        // SavePatient takes its doctor from a logged-in session, so a minimal session is built for
        // each stored patient.
        Session session;
        session.doctor = doctor;
        session.loggedIn = true;
        ASSERT_TRUE(Stored(SavePatient(session, MakePatient(birthNumber), QStringLiteral("x"))));
    }

    static std::size_t PatientsOf(const char* directory) {
        // Counts the patient records in that doctor's pac.per file.
        return ReadPatients(std::string("data/") + directory + "/pac.per").size();
    }

    // The table as the administrator sees it, row by row.
    std::vector<QStringList> Rows() {
        // Every cell is expected to have an item; an empty last-login cell still has one, with
        // empty text.
        auto* table = dialog->findChild<QTableWidget*>("DoctorsTable");
        std::vector<QStringList> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                cells << table->item(row, column)->text();
            }
            rows.push_back(cells);
        }
        return rows;
    }

    // Selecting a whole row is what the dialog's Selected actions work on.
    void Select(int row) { dialog->findChild<QTableWidget*>("DoctorsTable")->selectRow(row); }

    TempWorkDir dir;
    MessageRecorder rec;
    std::unique_ptr<DoctorsDialog> dialog;
    QObject watch;
};

TEST_F(DoctorsDialogTest, ListsLoginsNamesNumbersOfPatientsAndLastLoginsOnly) {
    // Bara's last login is the later of her two; Cyril's failed one is none.
    const auto loggedIn = [](const char* who, AuditAction action, QDateTime time) {
        AuditEntry entry = NewAuditEntry(QString::fromLatin1(who), action);
        entry.time = time;
        ASSERT_TRUE(AuditLog().Append(entry));
    };
    const QDateTime morning(QDate(2026, 12, 14), QTime(8, 5));
    loggedIn("bara", AuditAction::Login, morning);
    // This is Bara's latest login, two days and one hour after the first, yet it is appended
    // second. The dialog must therefore pick the greatest time, not the last entry, which gives
    // 09:05 two days on.
    loggedIn("bara", AuditAction::Login, morning.addDays(2).addSecs(3600));
    loggedIn("bara", AuditAction::Login, morning.addDays(1));
    // A failed login does not count, so Cyril's cell stays empty like Anna's.
    loggedIn("cyril", AuditAction::LoginFailed, morning);
    // Built again because the SetUp dialog was created before these entries existed.
    dialog = std::make_unique<DoctorsDialog>(nullptr);
    dialog->show();
    const std::vector<QStringList> rows = Rows();
    // Columns are login, first name, surname, patient count and last login; Anna has 2 patients,
    // Bara 1 and Cyril 0.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"anna", "Jan", "anna", "2", ""},
                                              {"bara", "Jan", "bara", "1", "16.12.2026 09:05"},
                                              {"cyril", "Jan", "cyril", "0", ""}}));
}

TEST_F(DoctorsDialogTest, RenamingRewritesTheDoctorsNamesAndShowsThem) {
    Select(2);
    // The callback runs when RenameSelected opens its modal names dialog, so RenameSelected
    // returns only after the accept.
    WhenShown<DoctorNamesDialog>(watch, [](DoctorNamesDialog& names) {
        names.findChild<QLineEdit*>("DoctorFirstNameEdit")->setText(QStringLiteral("Cyril"));
        names.findChild<QLineEdit*>("DoctorSurnameEdit")->setText(QStringLiteral("Černý"));
        names.accept();
    });
    dialog->RenameSelected();
    EXPECT_EQ(Rows()[2], (QStringList{"cyril", "Cyril", "Černý", "0", ""}));
    // The new surname must also reach the stored users file, not just the table.
    EXPECT_EQ(ReadUsers()[2].surname.Text(), QStringLiteral("Černý"));
}

TEST_F(DoctorsDialogTest, NewPasswordIsSetAndTheDoctorMarkedToChooseHisOwn) {
    Select(1);
    // Both fields get the same text, so the entry dialog accepts it as the new password.
    WhenShown<PasswordEntryDialog>(watch, [](PasswordEntryDialog& entry) {
        entry.findChild<QLineEdit*>("PasswordEdit")->setText(QStringLiteral("docasne"));
        entry.findChild<QLineEdit*>("PasswordCheckEdit")->setText(QStringLiteral("docasne"));
        entry.accept();
    });
    dialog->ResetPasswordOfSelected();
    // Bara can now log in with the new password, and only she is marked to choose her own.
    EXPECT_TRUE(LoginUser("bara", "docasne").user);
    EXPECT_TRUE(PasswordChangeMarks::IsDue("bara").Value());
    EXPECT_FALSE(PasswordChangeMarks::IsDue("anna").Value());
}

// Anna has patients: she is not deleted, the dialog says how many and
// offers moving them; all of them go to Cyril, then she can be deleted.
TEST_F(DoctorsDialogTest, DoctorWithPatientsIsNotDeletedButHisPatientsCanBeMovedFirst) {
    Select(0);
    // One Yes agrees to the deletion and the other to moving the patients. The refusal with its
    // offer is message 1 and the move result is message 2.
    rec.service.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    int moveShown = 0;
    WhenShown<MovePatientsDialog>(
        watch,
        [](MovePatientsDialog& move) {
            EXPECT_TRUE(move.findChild<QRadioButton*>("AllPatientsChoice")->isChecked());
            auto* target = move.findChild<QComboBox*>("MoveTargetChoice");
            // The target list holds only the other doctors, Bara then Cyril, so index 1 picks
            // Cyril.
            ASSERT_EQ(target->count(), 2);
            target->setCurrentIndex(1);
            move.accept();
        },
        &moveShown);
    dialog->DeleteSelected();
    EXPECT_EQ(moveShown, 1);
    ASSERT_GE(rec.service.shown.size(), 3u);
    EXPECT_EQ(rec.service.shown[1].text,
              QStringLiteral("Lékaře Jan anna (anna) nelze smazat: má v evidenci pacientů: 2. "
                             "Přesunout je k jinému lékaři?"));
    EXPECT_EQ(rec.service.shown[2].text,
              QStringLiteral("Od lékaře Jan anna (anna) k lékaři Jan cyril (cyril) přesunuto "
                             "pacientů: 2."));
    EXPECT_EQ(Logins(ReadUsers()), (std::vector<std::string>{"anna", "bara", "cyril"}));
    EXPECT_EQ(PatientsOf("0"), 0u);
    // Both of Anna's patients go to Cyril, including the birth number that Bara also has.
    EXPECT_EQ(PatientsOf("2"), 2u);
    EXPECT_EQ(LoggedActions().back(), "admin patient-moved doctor=anna count=2 to=cyril");

    // Second attempt: with no patients left, a single confirmation deletes Anna and removes her
    // folder.
    rec.service.shown.clear();
    rec.service.answers = {MessageAnswer::Yes};
    Select(0);
    dialog->DeleteSelected();
    EXPECT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(Logins(ReadUsers()), (std::vector<std::string>{"bara", "cyril"}));
    EXPECT_FALSE(fs::exists("data/0"));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(DoctorsDialogTest, OnePatientMovesByHisBirthNumberAndATargetThatHasHimRefuses) {
    const std::vector<UserRecord> users = ReadUsers();
    struct Case {
        const char* birthNumber;
        int target; // in the list of the other doctors: 0 Bara, 1 Cyril
        QString told;
        std::size_t atAnna;
    };
    const std::vector<Case> cases = {
        {"700101-0001", 0,
         QStringLiteral("Pacienta nelze přesunout: cílový lékař už má v evidenci pacienta se "
                        "stejným rodným číslem (přesun anna → bara)."),
         2},
        {"805512-1234", 1,
         QStringLiteral("Pacient s rodným číslem 805512-1234 byl přesunut k lékaři Jan cyril "
                        "(cyril)."),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birthNumber);
        rec.service.shown.clear();
        // Built directly, with Anna as the source and Bara and Cyril as targets, without going
        // through the doctors dialog.
        MovePatientsDialog move(nullptr, users[0], {users[1], users[2]});
        // A birth number is entered, so only that patient is moved.
        move.findChild<QLineEdit*>("MoveBirthNumberEdit")->setText(QLatin1String(c.birthNumber));
        move.findChild<QComboBox*>("MoveTargetChoice")->setCurrentIndex(c.target);
        // The click performs the move, and its outcome is reported in exactly one message.
        move.findChild<QPushButton*>("MoveConfirmButton")->click();
        EXPECT_EQ(rec.service.Texts(), std::vector<QString>{c.told});
        EXPECT_EQ(PatientsOf("0"), c.atAnna);
        // Only a successful move is logged. In the refused case the last log line is an earlier
        // one, so the comparison is false.
        EXPECT_EQ(LoggedActions().back() == "admin patient-moved doctor=anna patient=" +
                                                std::string(c.birthNumber) + " to=cyril",
                  c.atAnna == 1);
    }
    // After both cases, Bara still has only her own patient and Cyril has the one moved to him.
    EXPECT_EQ(PatientsOf("1"), 1u);
    EXPECT_EQ(PatientsOf("2"), 1u);
}

} // namespace
