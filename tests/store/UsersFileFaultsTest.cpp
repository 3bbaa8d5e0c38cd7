/*
 * Tests how the users file behaves when it is missing, empty, torn, held by another handle,
 * read-only, or on a full disk. The fixture stores anna and bara, each with the stored form of
 * "tajne", and keeps the file's bytes in original. Each test damages or limits the file, calls
 * LoginUser, UserExists, SaveUser or DeleteUser, and compares the returned error codes and the
 * file's bytes with what they must be.
 */
#include "FileSizeLimit.h"
#include "OutcomeCodes.h"
#include "PermissionChecks.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "platform/FileHandle.h"
#include "store/FilePrimitives.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Expected code lists to compare with Codes(...); none means the call reported no failure.
const std::vector<ErrorCode> none;
const std::vector<ErrorCode> cannotWrite{ErrorCode::CannotWriteToDisk};
const std::vector<ErrorCode> diskAccessError{ErrorCode::DiskAccess};
const std::vector<ErrorCode> databaseAccessError{ErrorCode::DatabaseAccess};

// Whether the login is stored, read without failure.
bool Exists(std::string_view login) {
    // The read itself must not fail, so any test using this also checks that the file could be
    // read; a failed read counts as absent.
    const Result<bool> exists = UserExists(login);
    EXPECT_EQ(Codes(exists.Failures()), none);
    return exists.HasValue() && exists.Value();
}

// Two users, Anna in directory 0 and Bara in directory 1, with the password
// "tajne".
class UsersFileFaultsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureDirectory("data").HasValue());
        for (const char* login : {"anna", "bara"}) {
            UserRecord user = MakeUser(login);
            user.password = TajneFormOf(login);
            ASSERT_EQ(Codes(SaveUser(user)), none);
        }
        original = ReadWholeFile(DataPaths::usersFile);
        // Two 88-byte records, so later tests slice the file at offset 88 to separate anna's
        // record from the rest.
        ASSERT_EQ(original.size(), 176u);
    }

    // Opens the file exclusively, so the program's own opens fail while this handle lives, much as
    // when another copy holds the file.
    FileHandle HoldUsersFile() {
        return FileHandle::Open(DataPaths::usersFile, FileHandle::Access::Read,
                                FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    }

    TempWorkDir dir;
    std::string original;
};

TEST_F(UsersFileFaultsTest, MissingOrEmptyFileKnowsNobody) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        fs::remove(DataPaths::usersFile);
        if (!missing) {
            WriteWholeFile(DataPaths::usersFile, "");
        }
        const LoginAnswer answer = LoginUser("anna", "tajne");
        EXPECT_FALSE(answer.user);
        EXPECT_EQ(Codes(answer.failures), none);
        EXPECT_FALSE(Exists("anna"));
        EXPECT_EQ(Codes(SaveUser(MakeUser("cyril"))), none);
        EXPECT_EQ(Logins(ReadUsers()), std::vector<std::string>{"cyril"});
        // The missing pass leaves data/2 behind for cyril, and the empty pass then gets 3. A new
        // number therefore also avoids directories already on disk, not just numbers in the file.
        EXPECT_EQ(ReadUsers()[0].directory, missing ? "2" : "3");
    }
}

TEST_F(UsersFileFaultsTest, TruncatedFileKeepsItsWholeRecordsAndTakesNoNewOne) {
    // Forty stray bytes after the two records form a tail that is not a whole record.
    const std::string damaged = original + std::string(40, 'x');
    WriteWholeFile(DataPaths::usersFile, damaged);

    const LoginAnswer bara = LoginUser("bara", "tajne");
    EXPECT_TRUE(bara.user);
    EXPECT_EQ(Codes(bara.failures), none);
    EXPECT_TRUE(Exists("anna"));
    EXPECT_FALSE(Exists("cyril"));

    const LoginAnswer cyril = LoginUser("cyril", "tajne");
    EXPECT_FALSE(cyril.user);
    EXPECT_TRUE(cyril.judged);
    // Whole records before the tail still serve, as bara's login shows, but an unknown login is
    // reported as a database error rather than judged absent.
    EXPECT_EQ(Codes(cyril.failures), databaseAccessError);

    // Nothing is appended after a torn tail: the bytes are unchanged and no directory is made for
    // cyril.
    EXPECT_EQ(Codes(SaveUser(MakeUser("cyril"))), databaseAccessError);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), damaged);
    EXPECT_FALSE(fs::exists("data/2"));

    // A known user is still updated in place, the damaged end untouched.
    EXPECT_EQ(Codes(SaveUser(MakeUser("anna", "x", "Nová"))), none);
    EXPECT_EQ(ReadUsers()[0].surname, "Nová");
    // Bytes from offset 88 on, which hold bara's record and the tail, stay as they were after anna
    // is rewritten.
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile).substr(88), damaged.substr(88));
}

TEST_F(UsersFileFaultsTest, FileHeldElsewhereChangesNothing) {
    FileHandle holder = HoldUsersFile();
    ASSERT_TRUE(holder.IsOpen());

    const Result<bool> exists = UserExists("anna");
    // While the file is held, even a read fails with a disk error instead of reporting the login
    // as absent.
    EXPECT_FALSE(exists.HasValue());
    EXPECT_EQ(Codes(exists.Failures()), diskAccessError);

    // Held past a write's patience: a disk error, never a wrong password.
    const LoginAnswer answer = LoginUser("anna", "tajne");
    EXPECT_FALSE(answer.judged);
    EXPECT_EQ(Codes(answer.failures), diskAccessError);

    EXPECT_EQ(Codes(SaveUser(MakeUser("cyril"))),
              (std::vector<ErrorCode>{ErrorCode::DiskAccess, ErrorCode::DiskAccess}));
    EXPECT_FALSE(fs::exists("data/2"));

    EXPECT_EQ(Codes(DeleteUser(ReadUsers()[1], "bara")), diskAccessError);
    holder.Close();
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
    // The number of Bara's removed directory stays hers while her record does.
    EXPECT_EQ(Codes(SaveUser(MakeUser("cyril"))), none);
    EXPECT_EQ(ReadUsers()[2].directory, "2");
}

TEST_F(UsersFileFaultsTest, RecordWithoutTerminatorsMatchesNobodyAndStaysAsItIs) {
    // A record-length run of 'X' with no NUL is spliced in as the second record, so anna stays
    // first and bara moves to third.
    const std::string noNuls(88, 'X');
    WriteWholeFile(DataPaths::usersFile, original.substr(0, 88) + noNuls + original.substr(88));
    // Eight Xs would be a login if the field were read without a terminator; the record must not
    // match it.
    EXPECT_FALSE(Exists("XXXXXXXX"));
    const LoginAnswer bara = LoginUser("bara", "tajne");
    EXPECT_TRUE(bara.user);
    EXPECT_EQ(Codes(bara.failures), none);
    EXPECT_EQ(Codes(SaveUser(MakeUser("cyril"))), none);
    EXPECT_EQ(Codes(SaveUser(MakeUser("bara", "x", "Nová"))), none);
    const std::string bytes = ReadWholeFile(DataPaths::usersFile);
    // Four records: anna, the X record unchanged, bara updated at index 2, and cyril appended last
    // with directory 2.
    ASSERT_EQ(bytes.size(), 88u * 4);
    EXPECT_EQ(bytes.substr(88, 88), noNuls);
    EXPECT_EQ(Logins(ReadUsers())[3], "cyril");
    EXPECT_EQ(ReadUsers()[3].directory, "2");
    EXPECT_EQ(ReadUsers()[2].surname, "Nová");
}

TEST_F(UsersFileFaultsTest, DamagedDirectoryFieldDeletesNothing) {
    fs::create_directory("data/keep");
    // A file in bara's directory that any wrongful delete would remove.
    WriteWholeFile("data/1/pac.per", "patients");
    // The values are empty, a path out, another folder's name, nine digits, digits with a letter,
    // an absolute path and a leading space; each must be refused before anything is deleted.
    for (const char* field : {"", "../1", "keep", "123456789", "1a", "/tmp", " 1"}) {
        SCOPED_TRACE(field);
        UserRecord bara = ReadUsers()[1];
        bara.directory.Set(field);
        EXPECT_EQ(Codes(DeleteUser(bara, "bara")), databaseAccessError);
        EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
        EXPECT_EQ(ReadWholeFile("data/1/pac.per"), "patients");
        EXPECT_TRUE(fs::exists("data/keep"));
    }
}

TEST_F(UsersFileFaultsTest, MissingUserDirectoryStillRemovesTheRecord) {
    fs::remove("data/1");
    // The missing directory is reported, yet bara's record is still removed.
    EXPECT_EQ(Codes(DeleteUser(ReadUsers()[1], "bara")), databaseAccessError);
    EXPECT_EQ(Logins(ReadUsers()), std::vector<std::string>{"anna"});
}

TEST_F(UsersFileFaultsTest, ReadOnlyDataDirectoryRegistersNobodyButUpdates) {
    PermissionChecks asOrdinaryUser;
    // Only read and search permissions on data, while the users file keeps its own permissions:
    // registering is refused, but the in-place update succeeds.
    fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_EQ(Codes(SaveUser(MakeUser("cyril"))), cannotWrite);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);

    EXPECT_EQ(Codes(SaveUser(MakeUser("anna", "x", "Nová"))), none);
    EXPECT_EQ(ReadUsers()[0].surname, "Nová");
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile).substr(88), original.substr(88));
}

TEST_F(UsersFileFaultsTest, DiskFullDuringAppendBringsTheFileBackFromItsTwin) {
    Outcome saved;
    {
        // The limit allows the file plus 40 bytes. That is room for a full backup copy but not for
        // a third 88-byte record, so the append fails partway.
        FileSizeLimit full(original.size() + 40);
        saved = SaveUser(MakeUser("cyril"));
    }
    EXPECT_EQ(Codes(saved), cannotWrite);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
    // Both the file and its twin end equal to the original, so the torn append was undone from the
    // twin.
    EXPECT_EQ(ReadWholeFile(DataPaths::usersTwin), original);
}

TEST_F(UsersFileFaultsTest, DiskFullBeforeTheBackupStillLosesNobody) {
    Outcome saved;
    // The twin's earlier contents, which must survive a backup that could not be written.
    const std::string previousTwin = ReadWholeFile(DataPaths::usersTwin);
    {
        // Too small even for the backup copy, so the twin is not a copy of
        // the file and cannot be what it is restored from.
        FileSizeLimit full(original.size() - 40);
        saved = SaveUser(MakeUser("cyril"));
    }
    EXPECT_EQ(Codes(saved),
              (std::vector<ErrorCode>{ErrorCode::DiskAccess, ErrorCode::CannotWriteToDisk}));
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), original);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersTwin), previousTwin);
}

} // namespace
