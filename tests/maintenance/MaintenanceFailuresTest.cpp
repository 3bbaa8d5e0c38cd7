// What backup and restore say when they fail: the message by its name in
// the table, the file that failed and why, apart from each other, so that
// the dialog and vaskolin-admin can each word them in their own way.

#include "HandMadeArchive.h"
#include "PermissionChecks.h"
#include "RecordingMessageService.h"
#include "StoreChecks.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"
#include "admin/AdminProgram.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/RestoreSwap.h"
#include "platform/Directory.h"
#include "platform/LeftoverTemporaries.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>

// A message as a failing assertion shows it: its text as the dialog words
// it.
void PrintTo(const MaintenanceMessage& message, std::ostream* out) {
    *out << '"' << DialogText(message).toStdString() << '"';
}

namespace {

namespace fs = std::filesystem;

using Message = MaintenanceMessage;
using T = MaintenanceText;

const Message refused = {T::RestoreRefused};
// What the system says of a disk that fails to write.
const QString systemSaysIoError =
    QString::fromLocal8Bit(std::generic_category().message(EIO).c_str());

QString Here(const std::string& name) {
    return QString::fromStdString(fs::absolute(name).string());
}

class MaintenanceFailuresTest : public testing::Test {
protected:
    MaintenanceFailuresTest() {
        MakeStoreOfOneRun(state, 500);
        EXPECT_TRUE(BackUpStore("dobra.tar.zst").done);
    }
    ~MaintenanceFailuresTest() override { Directory::SetNameChangeSeam({}); }

    TempWorkDir work;
    MessageRecorder recorder;
    AppState state;
};

TEST_F(MaintenanceFailuresTest, EachFailureNamesItsMessageFileAndCause) {
    fs::create_directory("zamceno");
    fs::permissions("zamceno", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string drs = ReadWholeFile("data/drs.per");
    struct Case {
        const char* what;
        std::function<MaintenanceOutcome()> run;
        std::vector<Message> said;
    };
    const Case cases[] = {
        {"a backup into a folder that cannot be written",
         [] { return BackUpStore("zamceno/zaloha.tar.zst"); },
         {{T::BackupFileUnwritable, {}, "zamceno/zaloha.tar.zst", "přístup odepřen"}}},
        {"a backup into a missing folder",
         [] { return BackUpStore("chybi/zaloha.tar.zst"); },
         {{T::BackupFolderUnopenable, {}, "chybi/zaloha.tar.zst", "neexistuje"}}},
        {"a backup whose name the disk does not confirm",
         [] {
             Directory::SetNameChangeSeam({false, {}, true});
             return BackUpStore("zaloha.tar.zst");
         },
         {{ErrorCode::CannotWriteToDisk, {}, "zaloha.tar.zst", systemSaysIoError}}},
        {"a restore of a missing archive",
         [] { return RestoreStore("chybi.tar.zst"); },
         {refused, {T::ArchiveUnopenable, {}, "chybi.tar.zst", "neexistuje"}}},
        {"a restore of a damaged archive",
         [&] {
             {
                 HandMadeArchive archive("poskozena.tar.zst");
                 archive.Add("data", AE_IFDIR);
                 archive.Add("data/drs.per", AE_IFREG, drs);
                 const auto at = archive.manifest.find("f ") + 2;
                 archive.manifest[at] = archive.manifest[at] == '0' ? '1' : '0';
                 archive.AddManifest();
             }
             return RestoreStore("poskozena.tar.zst");
         },
         {refused, {T::Damaged, {}, "data/drs.per"}}},
        // The mark of a restore that the disk may lose could not tell the
        // next start what a stopped swap left.
        {"a restore whose new mark the disk does not confirm",
         [] {
             fs::remove(restoreMarkName);
             Directory::SetNameChangeSeam({false, {}, true});
             return RestoreStore("dobra.tar.zst");
         },
         {refused, {ErrorCode::CannotWriteToDisk, {}, Here(restoreMarkName), systemSaysIoError}}},
    };
    PermissionChecks asOrdinaryUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = DataTreeOf("data");
        const MaintenanceOutcome outcome = c.run();
        Directory::SetNameChangeSeam({});
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.messages, c.said);
        EXPECT_TRUE(outcome.warnings.empty());
        EXPECT_EQ(DataTreeOf("data"), before);
    }
    EXPECT_TRUE(NamesIn("zamceno").empty());
}

// A backup whose time data/ does not take is still a backup: done, with a
// warning after it, and vaskolin-admin ends with success.
TEST_F(MaintenanceFailuresTest, ABackupWhoseTimeCannotBeRecordedIsDoneWithAWarning) {
    fs::remove("data/zaloha.per");
    const QString timeFile = Here("data/zaloha.per");
    PermissionChecks asOrdinaryUser;
    fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);
    const MaintenanceOutcome backup = BackUpStore("zaloha.tar.zst");
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunAdmin({"backup", "druha.tar.zst", "--data", "data"}, out, err);
    fs::current_path(work.Path());
    fs::permissions("data", fs::perms::owner_all);
    EXPECT_TRUE(backup.Succeeded());
    const std::vector<Message> warned = {
        {T::BackupTimeNotRecorded, {}, timeFile, QStringLiteral("chyba disku")}};
    EXPECT_EQ(backup.warnings, warned);
    EXPECT_FALSE(fs::exists("data/zaloha.per"));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out.str().rfind("Záloha byla uložena do souboru ", 0), 0u) << out.str();
    EXPECT_NE(err.str().find("vaskolin-admin: Čas zálohy nelze zapsat do souboru, program proto "
                             "může připomínat zálohu, i když byla provedena: " +
                             timeFile.toStdString() + ": chyba disku\n"),
              std::string::npos)
        << err.str();
}

// The dialog shows the file and the cause inside the message; a line of
// vaskolin-admin puts them after it, and a message of the program's error
// table gets them only there.
TEST(MaintenanceMessageText, TheDialogWordsItAndALineAppendsFileAndCause) {
    struct Case {
        Message message;
        const char* dialog;
        const char* line;
    };
    const Case cases[] = {
        {{T::BackupFileUnwritable, {}, "/z/zaloha.tar.zst", "přístup odepřen"},
         "Zálohu nelze uložit do souboru /z/zaloha.tar.zst: přístup odepřen.",
         "Zálohu nelze uložit do souboru: /z/zaloha.tar.zst: přístup odepřen"},
        {{T::BackupFolderUnopenable, {}, "/z/zaloha.tar.zst", "neexistuje"},
         "Zálohu nelze uložit do souboru /z/zaloha.tar.zst, jeho složku nelze otevřít: "
         "neexistuje.",
         "Zálohu nelze uložit do souboru, jeho složku nelze otevřít: /z/zaloha.tar.zst: "
         "neexistuje"},
        {{ErrorCode::CannotWriteToDisk, {}, "/z/zaloha.tar.zst", "chyba disku"},
         "Nemohu zapisovat na disk.",
         "Nemohu zapisovat na disk: /z/zaloha.tar.zst: chyba disku"},
        {{T::BackupItem, {}, "data/0", "je to symbolický odkaz"},
         "\ndata/0: je to symbolický odkaz",
         "data/0: je to symbolický odkaz"},
        {{T::DamagedAsTheLibrarySays, {}, {}, "Truncated input"},
         "Záloha je poškozená nebo neúplná.\nPodrobnosti: Truncated input",
         "Záloha je poškozená nebo neúplná. Podrobnosti: Truncated input"},
        {refused, "Data nebyla obnovena, současná data zůstala beze změny.\n\n",
         "Data nebyla obnovena, současná data zůstala beze změny."},
        // A name with "%2" in it stays as it is.
        {{T::SwapOldDataNotRenamed, {"a%2", "b"}},
         "Data byla obnovena ze zálohy, ale složku a%2 s původními daty nelze přejmenovat. "
         "Přejmenujte ji prosím na b.",
         "Data byla obnovena ze zálohy, ale složku a%2 s původními daty nelze přejmenovat. "
         "Přejmenujte ji prosím na b."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DialogText(c.message), QString::fromUtf8(c.dialog));
        EXPECT_EQ(LineText(c.message), QString::fromUtf8(c.line));
    }
}

// A stopped swap put right while the disk does not confirm the folders'
// names is not done for good: the mark stays, and the next start puts it
// right again.
TEST_F(MaintenanceFailuresTest, AStoppedSwapThatTheDiskDoesNotConfirmKeepsItsMark) {
    const std::string unpacked = TemporaryNameFor("data.obnova");
    fs::create_directory(unpacked);
    const Directory working = Directory::Open(".");
    const auto status = working.StatusOf(unpacked);
    ASSERT_TRUE(status.has_value());
    const std::string mark = "vymena\n" + unpacked + "\ndata.pred-obnovou-20261217-063000\n" +
                             std::to_string(status->identity) + "\n";
    WriteWholeFile(restoreMarkName, mark);
    const auto data = DataTreeOf("data");

    Directory::SetNameChangeSeam({false, {}, true});
    const MaintenanceOutcome unconfirmed = FinishInterruptedRestore();
    Directory::SetNameChangeSeam({});
    EXPECT_TRUE(unconfirmed.done);
    EXPECT_TRUE(unconfirmed.unconfirmed);
    EXPECT_EQ(unconfirmed.messages, std::vector<Message>{{T::SwapUndoneBeforeReplacing}});
    EXPECT_EQ(unconfirmed.warnings, std::vector<Message>{{T::SwapUnconfirmed}});
    EXPECT_EQ(ReadWholeFile(restoreMarkName), mark);

    const MaintenanceOutcome again = FinishInterruptedRestore();
    EXPECT_TRUE(again.Succeeded());
    EXPECT_EQ(again.messages, std::vector<Message>{{T::SwapUndoneBeforeReplacing}});
    EXPECT_EQ(ReadWholeFile(restoreMarkName), "");
    EXPECT_EQ(DataTreeOf("data"), data);
    EXPECT_FALSE(fs::exists(unpacked));
}

// vaskolin-admin prints each failure on a line of its own on standard
// error: "vaskolin-admin: <message>: <file>: <cause>".
TEST_F(MaintenanceFailuresTest, AdminPrintsMessageFileAndCauseOnStandardError) {
    fs::create_directory("zamceno");
    fs::permissions("zamceno", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        QStringList arguments;
        std::string said;
    };
    const Case cases[] = {
        {{"backup", "zamceno/zaloha.tar.zst"},
         "vaskolin-admin: Zálohu nelze uložit do souboru: " + fs::absolute("zamceno").string() +
             "/zaloha.tar.zst: přístup odepřen\n"},
        {{"restore", "chybi.tar.zst"},
         "vaskolin-admin: Data nebyla obnovena, současná data zůstala beze změny.\n"
         "vaskolin-admin: Soubor zálohy nelze otevřít: " +
             fs::absolute("chybi.tar.zst").string() + ": neexistuje\n"},
    };
    PermissionChecks asOrdinaryUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = RunAdmin(c.arguments + QStringList{"--data", "data"}, out, err);
        fs::current_path(work.Path());
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.said);
    }
}

} // namespace
