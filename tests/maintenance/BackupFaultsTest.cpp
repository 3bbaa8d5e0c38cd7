// What a backup takes from the data folder and where it may write, and
// how a restore names an archive it cannot open.

#include "StoreChecks.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/RestoreSwap.h"

#include "PermissionChecks.h"
#include "RecordingMessageService.h"
#include "RefusedRestore.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"
#include "store/NotesFile.h"
#include "store/RecoveryFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh working folder with a store of one run, plus an out folder beside data
// for archives.
class BackupFaultsTest : public testing::Test {
protected:
    void SetUp() override {
        MakeStoreOfOneRun(state, 500);
        fs::create_directory("out");
    }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
};

// Whatever stands under a name the store makes and cannot be carried as
// the program wrote it refuses the backup, every such path named with its
// cause, and no archive is left.
TEST(BackupOfUncarriableEntries, IsRefusedNamingEachEntryAndItsCause) {
    // One fault per case: make alters the fresh store, and every line in named must appear in the
    // refusal.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<QString> named;
    };
    // The folder's content moves aside and comes back through a link, so only the kind of entry
    // changes.
    const auto doctorFolderAsLink = [] {
        fs::rename("data/0", "elsewhere");
        fs::create_directory_symlink(fs::absolute("elsewhere"), "data/0");
    };
    // ASSERT_EQ inside a lambda ends only the lambda, so a failed mkfifo is reported while the
    // case goes on.
    const auto lastLoginAsPipe = [] {
        fs::remove("data/last.per");
        ASSERT_EQ(::mkfifo("data/last.per", 0600), 0);
    };
    // The last case checks that both faults are reported, not just the first one found.
    const Case cases[] = {
        {"a doctor's folder as a link",
         doctorFolderAsLink,
         {QStringLiteral("data/0: je to symbolický odkaz")}},
        {"a pipe for the last login",
         lastLoginAsPipe,
         {QStringLiteral("data/last.per: je to zařízení, roura nebo soket, ne soubor")}},
        {"an unreadable notes file",
         [] { fs::permissions("data/0/0.mem", fs::perms::none); },
         {QStringLiteral("data/0/0.mem: přístup odepřen")}},
        {"an unreadable patient's folder",
         [] { fs::permissions("data/0/0", fs::perms::none); },
         {QStringLiteral("data/0/0: přístup odepřen")}},
        {"a file where a patient's folder belongs",
         [] { WriteWholeFile("data/0/7", "x"); },
         {QStringLiteral("data/0/7: je to soubor, ne složka")}},
        {"notes longer than a notes box holds",
         [] { WriteWholeFile("data/0/0/0.mem", std::string(largestNotesFile + 1, 'x')); },
         {QStringLiteral("data/0/0/0.mem: je delší, než jaký program zapisuje")}},
        {"a link and a pipe at once",
         [&] {
             doctorFolderAsLink();
             lastLoginAsPipe();
         },
         {QStringLiteral("data/0: je to symbolický odkaz"),
          QStringLiteral("data/last.per: je to zařízení, roura nebo soket, ne soubor")}},
    };
    // Every case builds its own folder and store inside the loop, so faults from earlier cases do
    // not pile up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkDir dir;
        MessageRecorder rec;
        AppState state;
        MakeStoreOfOneRun(state, 500);
        fs::create_directory("out");
        c.make();
        PermissionChecks asOrdinaryUser;
        // The destination out lies outside data, so only the fault can cause the refusal.
        const MaintenanceOutcome backup = BackUpStore("out/zaloha.tar.zst");
        EXPECT_FALSE(backup.done);
        EXPECT_TRUE(backup.Text().startsWith(QStringLiteral("Záloha nebyla uložena")))
            << backup.Text().toStdString();
        for (const QString& line : c.named) {
            // Each cause must begin a line of its own, hence the newline in front of it.
            EXPECT_TRUE(backup.Text().contains(QStringLiteral("\n") + line))
                << backup.Text().toStdString();
        }
        // A refused backup leaves no partial archive behind.
        EXPECT_TRUE(NamesIn("out").empty());
        // Gives the owner back access to data/0/0, which one case takes away; add leaves the modes
        // set by the other cases unchanged.
        fs::permissions("data/0/0", fs::perms::owner_all, fs::perm_options::add);
    }
}

// A backup inside the folder it backs up would replace a store file with
// the archive, or be carried by the next backup.
TEST_F(BackupFaultsTest, ADestinationInsideTheDataFolderIsRefused) {
    // odkaz reaches data through a link, so the absolute paths below spell the data folder another
    // way.
    fs::create_directory_symlink(fs::absolute("data"), "odkaz");
    const auto before = TreeOf("data");
    // Two paths go straight into data and two go through the link, naming an existing file and an
    // existing folder. Each one must be refused and named as given.
    for (const std::string& path :
         {std::string("data/drs.per"), std::string("data/0/zaloha.tar.zst"),
          fs::absolute("odkaz/drs.per").string(), fs::absolute("odkaz/0/0").string()}) {
        SCOPED_TRACE(path);
        const MaintenanceOutcome backup = BackUpStore(path);
        EXPECT_FALSE(backup.done);
        EXPECT_EQ(backup.Text(),
                  QStringLiteral("Zálohu nelze uložit do datové složky, kterou zálohuje: %1")
                      .arg(QString::fromStdString(path)));
        // Nothing in data changes, even when the destination is an existing store file.
        EXPECT_EQ(TreeOf("data"), before);
    }
}

TEST_F(BackupFaultsTest, ADestinationThatCannotBeWrittenIsNamedWithItsCause) {
    fs::create_directory("zamceno");
    // zamceno can be listed and entered but nothing can be created in it.
    fs::permissions("zamceno", fs::perms::owner_read | fs::perms::owner_exec);
    const std::pair<const char*, const char*> cases[] = {
        {"chybi/zaloha.tar.zst",
         "Zálohu nelze uložit do souboru chybi/zaloha.tar.zst, jeho složku nelze otevřít: "
         "neexistuje."},
        {"zamceno/zaloha.tar.zst",
         "Zálohu nelze uložit do souboru zamceno/zaloha.tar.zst: přístup odepřen."},
    };
    PermissionChecks asOrdinaryUser;
    for (const auto& [path, message] : cases) {
        const MaintenanceOutcome backup = BackUpStore(path);
        EXPECT_FALSE(backup.done);
        EXPECT_EQ(backup.Text(), QString::fromUtf8(message));
    }
    // The refused write leaves no file in zamceno.
    EXPECT_TRUE(NamesIn("zamceno").empty());
}

// A run in progress holds its recovery file for as long as it lasts; a
// backup meanwhile keeps the run as far as it is on the disk.
TEST_F(BackupFaultsTest, ABackupWhileARunIsRecordedKeepsTheRunSoFar) {
    // The recorder stays open through the backup, as a run in progress would.
    RecoveryRecorder run;
    ASSERT_TRUE(run.Start("data/0/obnova.per", RecoveryHeader::For(state.session, 38000.5)));
    // Times 0 to 149 are appended, and only the part already flushed is expected in the archive.
    for (std::uint16_t t = 0; t < 150; ++t) {
        run.Append({t, 1, 2, 3, 4, t});
    }
    const MaintenanceOutcome backup = BackUpStore("out/zaloha.tar.zst");
    ASSERT_TRUE(backup.done) << backup.Text().toStdString();
    run.Finish();

    // The restore goes into its own folder, so the original data stays untouched while the
    // restored file is read.
    fs::create_directory("check");
    fs::current_path("check");
    const MaintenanceOutcome restore = RestoreStore("../out/zaloha.tar.zst");
    const auto recovered = RecoveryFile::Read("data/0/obnova.per");
    // Returns to the working folder before the ASSERTs, because a failed ASSERT would return early
    // and leave the current path inside check.
    fs::current_path("..");
    ASSERT_TRUE(restore.done) << restore.Text().toStdString();
    ASSERT_TRUE(recovered.has_value());
    // The samples flushed so far; the rest were held for the next flush.
    EXPECT_EQ(recovered->curve->LastTime(), int(RecoveryRecorder::samplesPerFlush) - 1);
}

// Each part is copied under its own locks: while one patient's folder is
// copied, the other's measurements can be saved.
TEST_F(BackupFaultsTest, OtherPatientsStayWritableThroughoutABackup) {
    // A second patient gets data/0/1 with a measurement of its own, so there are two patients'
    // files whose locks can be tested.
    PatientRecord second;
    second.birthNumber.Set("222222-2222");
    ASSERT_TRUE(Stored(SavePatient(state.session, second, QStringLiteral("druhý"))));
    ASSERT_TRUE(Found(FindPatient(state.session, "222222-2222")));
    // Marks the run as unsaved again so it can be stored once more, this time for the second
    // patient.
    state.run.saved = false;
    ASSERT_TRUE(
        MeasurementStore(state.session, state.run).StoreCurrentMeasurement("m2").HasValue());
    ASSERT_TRUE(fs::exists("data/0/1/mer.per"));

    // True when the lock on that record can be taken at once, meaning no one else holds it. The
    // temporary lock is released at the end of the expression.
    const auto writable = [](const char* index) {
        return RecordLock(DataPaths::lockFile, index, std::chrono::milliseconds(0)).IsHeld();
    };
    int moments = 0;
    int blocked = 0;
    const MaintenanceOutcome backup =
        BackUpStore("out/zaloha.tar.zst", [&](std::uint64_t, std::uint64_t) {
            ++moments;
            if (!writable("data/0/0/mer.per") && !writable("data/0/1/mer.per")) {
                ++blocked;
            }
        });
    ASSERT_TRUE(backup.done) << backup.Text().toStdString();
    // More than four calls show the check ran at several points of the copy.
    EXPECT_GT(moments, 4);
    EXPECT_EQ(blocked, 0);
}

// A plain test with no store: the restore is expected to fail on the archive before anything else.
TEST(RestoreOfAnArchiveThatCannotBeOpened, NamesTheFileAndTheCause) {
    TempWorkDir dir;
    WriteWholeFile("zavreny.tar.zst", "x");
    // Three causes: a missing file, an unreadable file, and a folder with an archive's name.
    fs::permissions("zavreny.tar.zst", fs::perms::none);
    fs::create_directory("slozka.tar.zst");
    const std::pair<const char*, const char*> cases[] = {
        {"chybi.tar.zst", "neexistuje"},
        {"zavreny.tar.zst", "přístup odepřen"},
        {"slozka.tar.zst", "není to obyčejný soubor"},
    };
    PermissionChecks asOrdinaryUser;
    for (const auto& [path, cause] : cases) {
        const MaintenanceOutcome restore = RestoreStore(path);
        EXPECT_FALSE(restore.done);
        EXPECT_EQ(restore.Text(),
                  RefusedRestoreText(QStringLiteral("Soubor zálohy %1 nelze otevřít: %2.")
                                         .arg(QString::fromUtf8(path), QString::fromUtf8(cause))));
    }
}

} // namespace
