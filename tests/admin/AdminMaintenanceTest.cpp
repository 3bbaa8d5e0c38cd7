#include "AdminRunTest.h"
#include "PermissionChecks.h"
#include "StoreChecks.h"
#include "platform/Directory.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A data folder with one doctor in the program's home, and the admin
// program run on it.
class AdminMaintenanceTest : public AdminRunTest {
protected:
    AdminMaintenanceTest() {
        fs::create_directory("data");
        UserRecord doctor;
        doctor.login.Set("novak");
        doctor.timeAxisSeconds = 6;
        EXPECT_TRUE(Succeeded(SaveUser(doctor)));
    }
};

TEST_F(AdminMaintenanceTest, ChecksRepairsBacksUpAndRestoresWithItsExitCodes) {
    EXPECT_EQ(Run({"check"}), 0);
    EXPECT_EQ(out.str(), "Datová složka je v pořádku.\n");

    WriteWholeFile("data/drs.per.a1B2c3", "half");
    EXPECT_EQ(Run({"check"}), 1);
    EXPECT_EQ(out.str(), "Zbytek přerušeného zápisu: data/drs.per.a1B2c3\n");
    EXPECT_TRUE(fs::exists("data/drs.per.a1B2c3"));
    // Everything found was repaired.
    EXPECT_EQ(Run({"check", "--repair"}), 0);
    EXPECT_NE(out.str().find("Opraveno: 1, zbývá: 0\n"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists("data/drs.per.a1B2c3"));
    EXPECT_EQ(Run({"check"}), 0);

    const std::string users = ReadWholeFile("data/drs.per");
    EXPECT_EQ(Run({"backup", "zaloha.tar.zst"}), 0);
    EXPECT_NE(err.str().find("100 %"), std::string::npos);
    WriteWholeFile("data/drs.per", "");
    EXPECT_EQ(Run({"restore", "zaloha.tar.zst", "--data", "data"}), 0);
    EXPECT_EQ(ReadWholeFile("data/drs.per"), users);

    WriteWholeFile("garbage", "not a backup");
    EXPECT_EQ(Run({"restore", "garbage"}), 1);
    EXPECT_EQ(err.str(), "vaskolin-admin: Data nebyla obnovena, současná data zůstala beze "
                         "změny.\n"
                         "vaskolin-admin: Soubor není záloha programu Vaskolin.\n");
}

TEST_F(AdminMaintenanceTest, ARestoreThatTheDiskDoesNotConfirmEndsWithAFailure) {
    ASSERT_EQ(Run({"backup", "zaloha.tar.zst"}), 0);
    // A restore before has put the restores' mark on the disk: one made
    // now would be refused before anything is swapped.
    ASSERT_EQ(Run({"restore", "zaloha.tar.zst"}), 0);
    Directory::SetNameChangeSeam({false, {}, true});
    const int restored = Run({"restore", "zaloha.tar.zst"});
    Directory::SetNameChangeSeam({});
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("Data byla obnovena ze zálohy, ale disk nepotvrdil"),
              std::string::npos)
        << err.str();
}

TEST_F(AdminMaintenanceTest, WithoutDataTheProgramsOwnDataFolderIsUsedAndARestoreMayMakeIt) {
    const std::string users = ReadWholeFile("data/drs.per");
    // Started from another folder that has a damaged data/ of its own.
    fs::create_directories("elsewhere/data");
    WriteWholeFile("elsewhere/data/drs.per.a1B2c3", "half");
    fs::current_path("elsewhere");
    EXPECT_EQ(Run({"backup", "zaloha.tar.zst"}), 0) << err.str();
    EXPECT_TRUE(fs::exists(work.Path() / "elsewhere/zaloha.tar.zst"));
    fs::current_path(work.Path() / "elsewhere");
    EXPECT_EQ(Run({"check"}), 0) << out.str();

    // A new disk: the home folder is not there yet.
    const fs::path newHome = work.Path() / "new/home";
    home.Set(newHome);
    EXPECT_EQ(Run({"check"}), 1);
    EXPECT_NE(err.str().find("neexistuje"), std::string::npos);
    fs::current_path(work.Path() / "elsewhere");
    EXPECT_EQ(Run({"restore", "zaloha.tar.zst"}), 0) << err.str();
    EXPECT_EQ(ReadWholeFile(newHome / "data/drs.per"), users);
    EXPECT_EQ(fs::status(newHome).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(work.Path() / "elsewhere/data/drs.per.a1B2c3"));
}

TEST_F(AdminMaintenanceTest, WrongUseIsRefusedWithCodeTwo) {
    for (const QStringList& arguments :
         {QStringList{"backup"}, QStringList{"restore"}, QStringList{"check", "--force"},
          QStringList{"backup", "a", "b"}, QStringList{"check", "x"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(Run(arguments), 2);
        EXPECT_FALSE(err.str().empty());
    }
}

// A data folder named with a slash at its end is the same folder.
TEST_F(AdminMaintenanceTest, ADataFolderWithATrailingSlashIsTaken) {
    const QString data = QString::fromStdString((work.Path() / "data").string());
    EXPECT_EQ(Run({"check", "--data", data + "/"}), 0) << err.str();
    EXPECT_EQ(Run({"backup", "zaloha.tar.zst", "--data", data + "//"}), 0) << err.str();
}

// Only a lock that another copy holds is another copy writing: a lock file
// or data folder that cannot be used at all is said to be what it is.
TEST_F(AdminMaintenanceTest, ABrokenLockFileOrLinkedDataFolderIsNoOtherCopyWriting) {
    const std::string unusable = "vaskolin-admin: Datová složka nebo její soubor zámků "
                                 "data/store.lock je odkaz nebo jiný druh souboru, než kam "
                                 "patří.\n";
    fs::remove("data/store.lock");
    fs::create_directory("data/store.lock");
    EXPECT_EQ(Run({"backup", "zaloha.tar.zst"}), 1);
    EXPECT_EQ(err.str(), unusable);
    EXPECT_EQ(Run({"check"}), 1);
    EXPECT_EQ(out.str(), "Zámky datové složky nelze použít, a proto nebyla data dále "
                         "kontrolována: data/store.lock\n"
                         "Odkaz nebo jiný druh souboru, než kam patří: data/store.lock\n");
    fs::remove("data/store.lock");

    fs::rename("data", "real");
    fs::create_directory_symlink("real", "data");
    EXPECT_EQ(Run({"backup", "zaloha.tar.zst"}), 1);
    EXPECT_EQ(err.str(), unusable);
}

// The repair gives a file that nobody may open its owner's mode, and says
// why for each finding it leaves.
TEST_F(AdminMaintenanceTest, TheRepairFixesModeZeroAndGivesAReasonForWhatItLeaves) {
    const PermissionChecks asAnyUser;
    WriteWholeFile("data/last.per", "novak");
    fs::permissions("data/last.per", fs::perms::none);
    WriteWholeFile("data/0/pac.per", "torn");
    fs::permissions("data/0/pac.per", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Run({"check", "--repair"}), 1);
    EXPECT_NE(out.str().find("Opraveno: 1, zbývá: 1\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Zbývá: Soubor záznamů nemá délku celých záznamů: data/0/pac.per "
                             "(oprava záznamy nemění"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(fs::status("data/last.per").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A restore on a file system without RENAME_EXCHANGE, held between the
// renaming of data/ and of the restored folder, and another command
// started meanwhile.
TEST_F(AdminMaintenanceTest, ACommandStartedWhileARestoreSwapsFoldersWaitsOrFinishesIt) {
    ASSERT_EQ(Run({"backup", "zaloha.tar.zst"}), Done);
    const std::string users = ReadWholeFile("data/drs.per");
    int between[2];
    ASSERT_EQ(pipe(between), 0);
    const pid_t restore = fork();
    ASSERT_GE(restore, 0);
    if (restore == 0) {
        // Past the exchange that the file system refuses, and the renaming
        // of data/, the restored folder is about to take its name.
        int toData = 0;
        Directory::SetNameChangeSeam({true, [&](const std::string&, const std::string& to) {
                                          if (to == "data" && ++toData == 2) {
                                              [[maybe_unused]] auto told =
                                                  write(between[1], "r", 1);
                                              pause();
                                          }
                                      }});
        std::ostringstream ignored;
        RunAdmin({"restore", "zaloha.tar.zst"}, ignored, ignored);
        _exit(1);
    }
    char told = 0;
    const bool stopped = read(between[0], &told, 1) == 1;
    const bool dataMissing = !fs::exists("data");
    const int checkMeanwhile = Run({"check"});
    const std::string saidMeanwhile = err.str();
    const bool dataStillMissing = !fs::exists("data");
    ::kill(restore, SIGKILL);
    ASSERT_EQ(waitpid(restore, nullptr, 0), restore);
    close(between[0]);
    close(between[1]);
    ASSERT_TRUE(stopped && dataMissing) << "not stopped between the two renames";
    EXPECT_EQ(checkMeanwhile, Failed);
    EXPECT_NE(saidMeanwhile.find("Právě probíhá obnova dat ze zálohy"), std::string::npos)
        << saidMeanwhile;
    EXPECT_TRUE(dataStillMissing);

    EXPECT_EQ(Run({"check"}), Done) << out.str();
    EXPECT_NE(err.str().find("nyní byla dokončena"), std::string::npos) << err.str();
    EXPECT_EQ(ReadWholeFile("data/drs.per"), users);
}

} // namespace
