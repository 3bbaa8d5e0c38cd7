#include "FileSizeLimit.h"
#include "PermissionChecks.h"
#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "platform/FileHandle.h"
#include "store/FilePrimitives.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const QString cannotWrite = QStringLiteral("Nemohu zapisovat na disk.");
const QString diskAccessError = QStringLiteral("Chyba při přístupu na disk.");
const QString databaseAccessError = QStringLiteral("Chyba při přístupu do databáze.");

// Two users, Anna in directory 0 and Bara in directory 1, with the password
// "tajne".
class UsersFileFaultsTest : public testing::Test {
protected:
    void SetUp() override {
        EnsureDirectory("data");
        for (const char* login : {"anna", "bara"}) {
            UserRecord user = MakeUser(login);
            user.password = TajneFormOf(login);
            SaveUser(user);
        }
        original = ReadWholeFile(DataPaths::usersFile);
        ASSERT_EQ(original.size(), 176u);
    }

    FileHandle HoldUsersFile() {
        return FileHandle::Open(DataPaths::usersFile, FileHandle::Access::Read,
                                FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    }

    TempWorkDir dir;
    MessageRecorder rec;
    std::string original;
};

TEST_F(UsersFileFaultsTest, MissingOrEmptyFileKnowsNobody) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        fs::remove(DataPaths::usersFile);
        if (!missing) {
            WriteWholeFile(DataPaths::usersFile, "");
        }
        EXPECT_FALSE(LoginUser("anna", "tajne").user);
        EXPECT_FALSE(UserExists("anna"));
        EXPECT_TRUE(rec.service.shown.empty());
        SaveUser(MakeUser("cyril"));
        EXPECT_EQ(Logins(ReadUsers()), std::vector<std::string>{"cyril"});
        EXPECT_EQ(ReadUsers()[0].directory, missing ? "2" : "3");
        EXPECT_TRUE(rec.service.shown.empty());
    }
}

TEST_F(UsersFileFaultsTest, TruncatedFileKeepsItsWholeRecordsAndTakesNoNewOne) {
    const std::string damaged = original + std::string(40, 'x');
    WriteWholeFile(DataPaths::usersFile, damaged);

    EXPECT_TRUE(LoginUser("bara", "tajne").user);
    EXPECT_TRUE(UserExists("anna"));
    EXPECT_FALSE(UserExists("cyril"));
    EXPECT_TRUE(rec.service.shown.empty());

    EXPECT_FALSE(LoginUser("cyril", "tajne").user);
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});

    rec.service.shown.clear();
    SaveUser(MakeUser("cyril"));
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), damaged);
    EXPECT_FALSE(fs::exists("data/2"));

    // A known user is still updated in place, the damaged end untouched.
    rec.service.shown.clear();
    SaveUser(MakeUser("anna", "x", "Nová"));
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(ReadUsers()[0].surname, "Nová");
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile).substr(88), damaged.substr(88));
}

TEST_F(UsersFileFaultsTest, FileHeldElsewhereChangesNothing) {
    FileHandle holder = HoldUsersFile();
    ASSERT_TRUE(holder.IsOpen());

    EXPECT_FALSE(UserExists("anna"));
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{diskAccessError});

    // Held past a write's patience: a disk error, never a wrong password.
    rec.service.shown.clear();
    EXPECT_FALSE(LoginUser("anna", "tajne").judged);
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{diskAccessError});

    rec.service.shown.clear();

    SaveUser(MakeUser("cyril"));
    EXPECT_EQ(rec.service.Texts(), (std::vector<QString>{diskAccessError, diskAccessError}));
    EXPECT_FALSE(fs::exists("data/2"));

    rec.service.shown.clear();
    DeleteUser(ReadUsers()[1], "bara");
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{diskAccessError});
    holder.Close();
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
    // The number of Bara's removed directory stays hers while her record does.
    SaveUser(MakeUser("cyril"));
    EXPECT_EQ(ReadUsers()[2].directory, "2");
}

TEST_F(UsersFileFaultsTest, RecordWithoutTerminatorsMatchesNobodyAndStaysAsItIs) {
    const std::string noNuls(88, 'X');
    WriteWholeFile(DataPaths::usersFile, original.substr(0, 88) + noNuls + original.substr(88));
    EXPECT_FALSE(UserExists("XXXXXXXX"));
    EXPECT_TRUE(LoginUser("bara", "tajne").user);
    SaveUser(MakeUser("cyril"));
    SaveUser(MakeUser("bara", "x", "Nová"));
    const std::string bytes = ReadWholeFile(DataPaths::usersFile);
    ASSERT_EQ(bytes.size(), 88u * 4);
    EXPECT_EQ(bytes.substr(88, 88), noNuls);
    EXPECT_EQ(Logins(ReadUsers())[3], "cyril");
    EXPECT_EQ(ReadUsers()[3].directory, "2");
    EXPECT_EQ(ReadUsers()[2].surname, "Nová");
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(UsersFileFaultsTest, DamagedDirectoryFieldDeletesNothing) {
    fs::create_directory("data/keep");
    WriteWholeFile("data/1/pac.per", "patients");
    for (const char* field : {"", "../1", "keep", "123456789", "1a", "/tmp", " 1"}) {
        SCOPED_TRACE(field);
        rec.service.shown.clear();
        UserRecord bara = ReadUsers()[1];
        bara.directory.Set(field);
        DeleteUser(bara, "bara");
        EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
        EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
        EXPECT_EQ(ReadWholeFile("data/1/pac.per"), "patients");
        EXPECT_TRUE(fs::exists("data/keep"));
    }
}

TEST_F(UsersFileFaultsTest, MissingUserDirectoryStillRemovesTheRecord) {
    fs::remove("data/1");
    DeleteUser(ReadUsers()[1], "bara");
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
    EXPECT_EQ(Logins(ReadUsers()), std::vector<std::string>{"anna"});
}

TEST_F(UsersFileFaultsTest, ReadOnlyDataDirectoryRegistersNobodyButUpdates) {
    PermissionChecks asOrdinaryUser;
    fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);

    SaveUser(MakeUser("cyril"));
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{cannotWrite});
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);

    rec.service.shown.clear();
    SaveUser(MakeUser("anna", "x", "Nová"));
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(ReadUsers()[0].surname, "Nová");
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile).substr(88), original.substr(88));
}

TEST_F(UsersFileFaultsTest, DiskFullDuringAppendBringsTheFileBackFromItsTwin) {
    {
        FileSizeLimit full(original.size() + 40);
        SaveUser(MakeUser("cyril"));
    }
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{cannotWrite});
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersTwin), original);
}

TEST_F(UsersFileFaultsTest, DiskFullBeforeTheBackupStillLosesNobody) {
    const std::string previousTwin = ReadWholeFile(DataPaths::usersTwin);
    {
        // Too small even for the backup copy, so the twin is not a copy of
        // the file and cannot be what it is restored from.
        FileSizeLimit full(original.size() - 40);
        SaveUser(MakeUser("cyril"));
    }
    EXPECT_EQ(rec.service.Texts(), (std::vector<QString>{diskAccessError, cannotWrite}));
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersTwin), previousTwin);
}

} // namespace
