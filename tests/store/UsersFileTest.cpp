/*
 * Tests the users file store: which directory number registration assigns, the twin that keeps the
 * file as it was before the last change, updates in place, deletion and reuse of numbers, exact
 * existence checks and login. Each test runs with a TempWorkDir and a data directory made in
 * SetUp. LoginTest registers two users whose stored password forms are known beforehand.
 */
#include "store/UsersFile.h"
#include "OutcomeCodes.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "store/FilePrimitives.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Comparing Codes(...) against this empty list asserts that an operation reported no failures at
// all.
const std::vector<ErrorCode> none;

class UsersFileTest : public testing::Test {
protected:
    void SetUp() override {
        // With the umask cleared, data gets exactly the mode EnsureDirectory asks for. The
        // previous mask is put back at once.
        const mode_t previous = umask(0);
        ASSERT_TRUE(EnsureDirectory("data").HasValue());
        umask(previous);
    }

    void Register(std::initializer_list<const char*> logins) {
        for (const char* login : logins) {
            // Each login is saved with MakeUser's defaults, and a failure names the login it
            // belongs to.
            EXPECT_EQ(Codes(SaveUser(MakeUser(login))), none) << login;
        }
    }

    // Constructed with the fixture, before SetUp runs, so it is already in place when SetUp
    // creates "data".
    TempWorkDir dir;
};

TEST_F(UsersFileTest, ThreeRegistrationsTakeDirectoriesZeroOneTwo) {
    // Clearing the umask lets the checks below see the modes the store itself sets (0700, 0600)
    // instead of masked ones.
    const mode_t previous = umask(0);
    Register({"anna", "bara", "cyril"});
    umask(previous);
    // Three records in 264 bytes means each user record takes 88 bytes.
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile).size(), 264u);
    const auto users = ReadUsers();
    ASSERT_EQ(Logins(users), (std::vector<std::string>{"anna", "bara", "cyril"}));
    for (std::size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i].directory, std::to_string(i));
        EXPECT_EQ(users[i].timeAxisSeconds, 6);
        EXPECT_TRUE(fs::is_directory("data/" + std::to_string(i)));
        EXPECT_EQ(PermissionBits("data/" + std::to_string(i)), 0700u);
    }
    EXPECT_EQ(PermissionBits(DataPaths::usersFile), 0600u);
    EXPECT_EQ(PermissionBits(DataPaths::usersTwin), 0600u);
    EXPECT_EQ(PermissionBits("data/audit.log"), 0600u);
    // Only the record files, their twins, the directories, the lock file
    // and the audit log: no leftovers.
    EXPECT_EQ(DirectoryNames("data"),
              (std::vector<std::string>{"0", "1", "2", "audit.log", "drs.per", "drszal.per",
                                        "store.lock"}));
}

TEST_F(UsersFileTest, TheTwinHoldsTheFileBeforeTheLatestChange) {
    Register({"anna", "bara"});
    const std::string before = ReadWholeFile(DataPaths::usersFile);
    Register({"cyril"});
    // After cyril is saved, the twin equals the two-user file read just before.
    EXPECT_EQ(ReadWholeFile(DataPaths::usersTwin), before);
}

TEST_F(UsersFileTest, UpdateRewritesInPlaceAndKeepsTheDirectory) {
    Register({"anna", "bara", "cyril"});
    const auto before = ReadUsers();
    UserRecord changed = MakeUser("bara", "noveheslo", "Dvořáková", 42);
    // The directory "77" in the update is ignored: the stored record keeps "1", and no data/77 is
    // created.
    changed.directory.Set("77");
    EXPECT_EQ(Codes(SaveUser(changed)), none);
    const auto after = ReadUsers();
    ASSERT_EQ(after.size(), 3u);
    // The records of the other users must come back byte for byte unchanged.
    EXPECT_EQ(RecordBytes(after[0]), RecordBytes(before[0]));
    EXPECT_EQ(RecordBytes(after[2]), RecordBytes(before[2]));
    changed.directory.Set("1");
    EXPECT_EQ(RecordBytes(after[1]), RecordBytes(changed));
    EXPECT_FALSE(fs::exists("data/77"));
}

TEST_F(UsersFileTest, AFreedNumberIsGivenAgainAndTheRecordAppended) {
    Register({"anna", "bara", "cyril"});
    fs::create_directories("data/1/0");
    WriteWholeFile("data/1/pac.per", "patients");
    WriteWholeFile("data/1/0/0.mer", "samples");
    // The deletion must remove data/1 along with its nested files and subdirectory.
    EXPECT_EQ(Codes(DeleteUser(ReadUsers()[1], "bara")), none);
    EXPECT_FALSE(fs::exists("data/1"));
    EXPECT_EQ(Logins(ReadUsers()), (std::vector<std::string>{"anna", "cyril"}));

    Register({"dana"});
    const auto users = ReadUsers();
    ASSERT_EQ(Logins(users), (std::vector<std::string>{"anna", "cyril", "dana"}));
    // Dana reuses the freed number 1, but her record is appended after cyril's rather than put in
    // bara's old place.
    EXPECT_EQ(users[2].directory, "1");
    EXPECT_TRUE(fs::is_empty("data/1"));
}

TEST_F(UsersFileTest, ANumberHeldByADirectoryOrAnotherUserIsSkipped) {
    // An existing data/0 that no record names still makes anna skip 0 and take 1.
    fs::create_directory("data/0");
    Register({"anna"});
    EXPECT_EQ(ReadUsers()[0].directory, "1");
    // Anna's directory is gone, but her record still names it: a new user
    // must not be given it.
    fs::remove("data/1");
    Register({"bara"});
    EXPECT_EQ(ReadUsers()[1].directory, "2");
}

TEST_F(UsersFileTest, ExistenceIsExactAndCaseSensitive) {
    Register({"Anna", "abcdefgh"});
    const struct {
        const char* login;
        bool exists;
    } cases[] = {
        {"Anna", true}, {"abcdefgh", true}, {"anna", false}, {"Ann", false}, {"abcdefg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        const Result<bool> exists = UserExists(c.login);
        ASSERT_TRUE(exists.HasValue());
        EXPECT_EQ(exists.Value(), c.exists);
    }
    // Eight characters fill the field up to its closing NUL.
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile).substr(88, 9), std::string("abcdefgh\0", 9));
}

TEST_F(UsersFileTest, UserExistsCreatesAMissingFile) {
    // With no users file present, UserExists creates an empty one and answers false without any
    // failure.
    const Result<bool> exists = UserExists("anna");
    EXPECT_EQ(Codes(exists.Failures()), none);
    ASSERT_TRUE(exists.HasValue());
    EXPECT_FALSE(exists.Value());
    EXPECT_TRUE(fs::exists(DataPaths::usersFile));
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), "");
}

// Registers "Anna" and then "abcdefgh" with their precomputed stored forms, so they get
// directories 0 and 1 in that order.
class LoginTest : public UsersFileTest {
protected:
    void SetUp() override {
        UsersFileTest::SetUp();
        for (const char* login : {"Anna", "abcdefgh"}) {
            UserRecord user = MakeUser(login, "", "Nováková", 33);
            user.password = TajneFormOf(login);
            EXPECT_EQ(Codes(SaveUser(user)), none);
        }
    }
};

TEST_F(LoginTest, TheRightPasswordLoadsTheUser) {
    for (const char* login : {"Anna", "abcdefgh"}) {
        SCOPED_TRACE(login);
        const std::optional<UserRecord> found = LoginUser(login, "tajne").user;
        ASSERT_TRUE(found);
        const UserRecord& user = *found;
        EXPECT_EQ(user.login, login);
        EXPECT_EQ(user.surname, "Nováková");
        EXPECT_EQ(user.firstName, "Jan");
        EXPECT_EQ(user.timeAxisSeconds, 33);
        EXPECT_EQ(user.directory, login == std::string("Anna") ? "0" : "1");
        // Only the stored form is kept, never the typed text.
        EXPECT_EQ(user.password, TajneFormOf(login));
    }
}

// The cases bracket both ends: 1 and 99 load unchanged, while 0, negatives, 100 and above are
// replaced by 6. Each case saves Anna again, which updates her existing record.
TEST_F(LoginTest, DamagedTimeAxisIsReplacedByANewDoctorsAxis) {
    const struct {
        std::int32_t stored;
        std::int32_t loaded;
    } cases[] = {{0, 6}, {-5, 6}, {100, 6}, {656, 6}, {0x7FFFFFFF, 6}, {1, 1}, {99, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        UserRecord user = MakeUser("Anna", "", "Nováková", c.stored);
        user.password = TajneFormOf("Anna");
        EXPECT_EQ(Codes(SaveUser(user)), none);
        const std::optional<UserRecord> found = LoginUser("Anna", "tajne").user;
        ASSERT_TRUE(found);
        EXPECT_EQ(found->timeAxisSeconds, c.loaded);
    }
}

// A wrong-case password, a wrong-case login, an unknown login and an empty password must all end
// the same way. Each has no user, is judged, and reports no failure codes, so the answer does not
// reveal which part was wrong.
TEST_F(LoginTest, WrongPasswordUnknownLoginAndOtherCaseAllFailAlike) {
    for (const auto& [login, password] : {std::pair{"Anna", "Tajne"}, std::pair{"anna", "tajne"},
                                          std::pair{"nikdo", "tajne"}, std::pair{"Anna", ""}}) {
        SCOPED_TRACE(std::string(login) + "/" + password);
        const LoginAnswer answer = LoginUser(login, password);
        EXPECT_FALSE(answer.user);
        EXPECT_TRUE(answer.judged);
        EXPECT_EQ(Codes(answer.failures), none);
    }
}

} // namespace
