/*
 * Tests that DataManagementDialog asks for the administrator password only for restore and repair.
 * The fixture builds a store with one run plus an orphan folder data/0/7 for repair to move, and
 * resets the administrator lockout. It swaps in a path chooser that records each ArchiveUse and
 * returns an empty path, then shows the dialog. Answer hooks PasswordEntryDialog to note its
 * prompt and whether the check field shows, then types or cancels. RestoreOrRepairAllowed infers
 * success from a recorded chooser use or from the folder vanishing.
 */
#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "StoppedMove.h"
#include "StoreChecks.h"
#include "StoreOfOneRun.h"
#include "TempWorkDir.h"
#include "administration/AdministratorLogin.h"
#include "datamanagement/DataManagementDialog.h"
#include "doctors/PasswordEntryDialog.h"
#include "store/AdminAccount.h"
#include "store/PasswordLockout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using ArchiveUse = DataManagementDialog::ArchiveUse;

// Longest wait, in milliseconds, for background work to send WorkFinished.
constexpr int workPatience = 30'000;

// What the administrator answers when his password is asked for: a
// password typed (into both fields when a new one is chosen), or nothing,
// which cancels.
struct PasswordAnswer {
    // An empty string means the dialog is cancelled.
    QString typed;
    QString prompt = {}; // the question he was asked
    // Set from whether PasswordCheckEdit is visible.
    bool twice = false;
    // Counts the password dialogs this answer has handled.
    int asked = 0;
};

void Answer(QObject& context, PasswordAnswer& answer) {
    // The answer is captured by reference, so it must outlive the hook.
    WhenShown<PasswordEntryDialog>(context, [&answer](PasswordEntryDialog& entry) {
        ++answer.asked;
        answer.prompt = entry.findChild<QLabel*>("PasswordPromptLabel")->text();
        answer.twice = !entry.findChild<QLineEdit*>("PasswordCheckEdit")->isHidden();
        if (answer.typed.isEmpty()) {
            entry.reject();
            return;
        }
        entry.findChild<QLineEdit*>("PasswordEdit")->setText(answer.typed);
        // The check field is filled even when hidden, which lets one answer serve both a plain
        // check and a new password.
        entry.findChild<QLineEdit*>("PasswordCheckEdit")->setText(answer.typed);
        entry.findChild<QPushButton*>("PasswordConfirmButton")->click();
    });
}

// A store with an orphan folder for the repair to move, and a dialog whose
// path chooser notes each time it is asked.
class AdministratorAccessTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeStoreOfOneRun(state, 30));
        // Repair moves this folder away; its disappearance is how the tests see that repair ran.
        fs::create_directory("data/0/7");
        WriteWholeFile("data/0/7/0.mer", "vzorky");
        // Reset so that failed attempts counted elsewhere cannot lock this test out.
        AdministratorLockout().Right();
        // The empty path stops backup and restore right after they ask for a path. A recorded use
        // therefore proves the password step was passed.
        dialog.SetPathChooser([this](QWidget*, ArchiveUse use) {
            uses.push_back(use);
            return QString();
        });
        dialog.show();
    }

    void ClickAndWait(const char* name) {
        QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
        dialog.findChild<QPushButton*>(name)->click();
        // count() == 1 covers work that finished inside click(), before wait() could see the
        // signal.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(workPatience)) << name;
    }

    // Tries restore and repair with the answer; true when either got past
    // the password.
    bool RestoreOrRepairAllowed(PasswordAnswer& answer) {
        Answer(dialog, answer);
        dialog.Restore();
        const bool restoreAllowed = !uses.empty();
        // Check must run first, since RepairButton is expected visible only after it.
        ClickAndWait("CheckButton");
        EXPECT_TRUE(dialog.findChild<QPushButton*>("RepairButton")->isVisible());
        Answer(dialog, answer);
        dialog.Repair();
        // The pause lets repair start; if it is still working, the test waits for it to finish.
        QTest::qWait(50);
        if (dialog.IsWorking()) {
            QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
            EXPECT_TRUE(finished.wait(workPatience));
        }
        const bool repairAllowed = !fs::exists("data/0/7");
        return restoreAllowed || repairAllowed;
    }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    DataManagementDialog dialog{nullptr};
    std::vector<ArchiveUse> uses;
};

TEST_F(AdministratorAccessTest, BackupAndCheckAskForNoPassword) {
    PasswordAnswer answer;
    Answer(dialog, answer);
    dialog.findChild<QPushButton*>("BackupButton")->click();
    ClickAndWait("CheckButton");
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Save});
}

TEST_F(AdministratorAccessTest, RestoreAndRepairAreRefusedWithoutTheAdministratorsPassword) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("spravce")));
    struct Case {
        const char* what;
        QString typed;
        std::vector<QString> told;
    };
    // A wrong password gives one message per attempt, restore then repair. Cancelling gives none,
    // and each case is asked twice.
    const std::vector<Case> cases = {
        {"cancelled", QString(), {}},
        {"wrong password",
         QStringLiteral("jine"),
         {QStringLiteral("Špatné heslo správce!"), QStringLiteral("Špatné heslo správce!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case, so the failures of one case cannot reach the lockout in the next.
        AdministratorLockout().Right();
        rec.service.shown.clear();
        PasswordAnswer answer{c.typed};
        EXPECT_FALSE(RestoreOrRepairAllowed(answer));
        EXPECT_EQ(answer.asked, 2);
        EXPECT_FALSE(answer.twice);
        EXPECT_TRUE(uses.empty());
        EXPECT_TRUE(fs::exists("data/0/7/0.mer"));
        EXPECT_EQ(rec.service.Texts(), c.told);
    }
}

TEST_F(AdministratorAccessTest, TheRightPasswordOpensBothOnceForTheDialog) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("spravce")));
    PasswordAnswer answer{QStringLiteral("spravce")};
    EXPECT_TRUE(RestoreOrRepairAllowed(answer));
    // A single prompt means the right password opened repair too for the rest of the dialog's
    // life.
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(answer.prompt, QStringLiteral("Zadejte heslo správce:"));
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Open});
    EXPECT_FALSE(fs::exists("data/0/7"));
}

// With no account stored yet, restore asks for a new password twice. The check below confirms it
// was kept.
TEST_F(AdministratorAccessTest, FirstUseChoosesThePasswordTwiceAndKeepsIt) {
    PasswordAnswer answer{QStringLiteral("nove")};
    Answer(dialog, answer);
    dialog.Restore();
    EXPECT_EQ(answer.asked, 1);
    EXPECT_TRUE(answer.twice);
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Open});
    // The lockout's clock always reads 0.
    PasswordLockout lockout([] { return std::int64_t{0}; });
    EXPECT_EQ(AdminAccount::CheckPassword("nove", lockout).check, AdminAccount::Check::Right);
}

TEST_F(AdministratorAccessTest, ADamagedAccountLetsNobodyInAndOffersNoNewPassword) {
    // The account file is overwritten with content it cannot use.
    WriteWholeFile(AdminAccount::file, "VSKS");
    const std::string damaged = ReadWholeFile(AdminAccount::file);
    PasswordAnswer answer{QStringLiteral("nove")};
    EXPECT_FALSE(RestoreOrRepairAllowed(answer));
    // No prompt and no new password are offered. Restore and repair each show one message, and the
    // file stays byte for byte as it was.
    EXPECT_EQ(answer.asked, 0);
    ASSERT_EQ(rec.service.shown.size(), 2u);
    EXPECT_TRUE(rec.service.shown[0].text.startsWith(QStringLiteral("Účet správce nelze použít")));
    EXPECT_EQ(ReadWholeFile(AdminAccount::file), damaged);
}

TEST_F(AdministratorAccessTest, AfterThreeWrongPasswordsTheNextTryWaits) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("spravce")));
    // Two wrong tries, so the third adds the 30 s lockout message to the usual one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PasswordAnswer wrong{QStringLiteral("jine")};
        Answer(dialog, wrong);
        dialog.Restore();
    }
    rec.service.shown.clear();
    PasswordAnswer third{QStringLiteral("jine")};
    Answer(dialog, third);
    dialog.Restore();
    EXPECT_EQ(rec.service.Texts(),
              (std::vector<QString>{QStringLiteral("Špatné heslo správce!"),
                                    QStringLiteral("Heslo správce bylo několikrát po sobě zadáno "
                                                   "špatně. Další pokus bude možný za 30 s.")}));
    // Meanwhile not even the right password is asked for.
    rec.service.shown.clear();
    // While locked, the right password is not even asked for.
    PasswordAnswer right{QStringLiteral("spravce")};
    Answer(dialog, right);
    dialog.Restore();
    EXPECT_EQ(right.asked, 0);
    EXPECT_TRUE(uses.empty());
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_TRUE(rec.service.shown[0].text.contains(QStringLiteral("Další pokus bude možný za")));
    // Reset so the lockout does not outlast this test.
    AdministratorLockout().Right();
}

// An unfinished move of a patient is repairable, and the dialog says the
// repair changes records then.
TEST_F(AdministratorAccessTest, AnUnfinishedMoveIsOfferedForRepairAndSaysItChangesRecords) {
    UserRecord other;
    other.login.Set("druhy");
    ASSERT_TRUE(Succeeded(SaveUser(other)));
    // The second doctor gets directory 1. Removing the orphan leaves the move stopped after
    // RecordAdded as the only thing to repair.
    other.directory.Set("1");
    fs::remove_all("data/0/7");
    ASSERT_NO_FATAL_FAILURE(
        StopMoveAfter(MoveStep::RecordAdded, state.session.doctor, other, "111111-1111"));
    ClickAndWait("CheckButton");
    EXPECT_TRUE(dialog.findChild<QPushButton*>("RepairButton")->isVisible());
    EXPECT_TRUE(dialog.ResultText().contains(QStringLiteral("Dokončí také nedokončený přesun")))
        << dialog.ResultText().toStdString();
    // The result must not also claim that records stay unchanged.
    EXPECT_FALSE(dialog.ResultText().contains(QStringLiteral(" Záznamy nemění.")));
}

} // namespace
