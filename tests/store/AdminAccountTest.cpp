/*
 * Tests the administrator's password file and the lockout that slows repeated guessing. Each
 * fixture test works in a fresh temporary directory with a data folder, sets a password through
 * AdminAccount::SetPassword and reads it back through ReadAccount or CheckPassword. CheckPassword
 * takes a PasswordLockout whose clock the test moves by hand, so wait times can be checked without
 * sleeping. The file tests damage the stored bytes one way at a time and expect each to read as
 * Damaged, never as NotSetUp.
 */
#include "store/AdminAccount.h"
#include "OutcomeCodes.h"
#include "TempWorkDir.h"
#include "store/FilePrimitives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using AdminAccount::Check;
using AdminAccount::State;

// Members are built in declaration order, so the working directory exists before SetUp makes data,
// and clock exists before the lockout that reads it.
class AdminAccountTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureDirectory("data").HasValue()); }

    // Only the verdict is kept; the tests that check waits or failures call CheckPassword
    // themselves.
    Check Try(std::string_view password) {
        return AdminAccount::CheckPassword(password, lockout).check;
    }

    TempWorkDir workDir;
    std::int64_t clock = 0;
    // The lockout reads the fixture's clock on each call, so adding to clock moves time forward
    // for it; one second is 1'000'000'000 of its units.
    PasswordLockout lockout{[this] { return clock; }};
};

TEST_F(AdminAccountTest, NoFileMeansNotSetUpAndNoPasswordPasses) {
    EXPECT_EQ(AdminAccount::ReadAccount().state, State::NotSetUp);
    EXPECT_EQ(Try(""), Check::NotSetUp);
    EXPECT_EQ(Try("cokoliv"), Check::NotSetUp);
}

TEST_F(AdminAccountTest, SetPasswordIsCheckedAndChangeable) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("spr\xe1vce")));
    EXPECT_EQ(Try("spr\xe1vce"), Check::Right);
    EXPECT_EQ(Try("Spr\xe1vce"), Check::Wrong);
    EXPECT_EQ(Try(""), Check::Wrong);

    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("nove")));
    EXPECT_EQ(Try("nove"), Check::Right);
    EXPECT_EQ(Try("spr\xe1vce"), Check::Wrong);
}

TEST_F(AdminAccountTest, FileHoldsOnlyTheStoredFormVersionedAndOwnerOnly) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("tajneheslo")));
    const std::string bytes = ReadWholeFile(AdminAccount::file);
    // 19 bytes are an 8-byte header, a 10-byte stored form and a closing NUL.
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("VSKS\x01\x00\x00\x00", 8));
    EXPECT_EQ(bytes.find("tajne"), std::string::npos);
    EXPECT_EQ(bytes.back(), '\0');
    struct stat status {};
    ASSERT_EQ(stat(AdminAccount::file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The stored form is bytes 8 to 17, the part between the header and the NUL.
    EXPECT_EQ(AdminAccount::ReadAccount().form.View(), bytes.substr(8, 10));
}

// A damaged file is never "not set up": that would let anyone at the PC
// choose a new administrator's password.
TEST_F(AdminAccountTest, DamagedOrTruncatedFileIsReportedNeverTakenForNone) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("tajneheslo")));
    const std::string good = ReadWholeFile(AdminAccount::file);
    std::string badForm = good;
    // Byte 10 lies inside the stored form, so only the form's alphabet check can reject this file;
    // the header and length stay valid.
    badForm[10] = '\x01';
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"empty", ""},
        {"truncated", good.substr(0, 12)},
        {"one byte longer", good + "x"},
        {"other magic", "XSKS" + good.substr(4)},
        {"unknown version",
         good.substr(0, 4) + std::string("\x02\x00\x00\x00", 4) + good.substr(8)},
        {"form not of the alphabet", badForm},
        {"no NUL at the end", good.substr(0, 18) + "A"},
    };
    // Every damaged variant must also make CheckPassword answer Damaged with the same error code,
    // so a right password cannot get past a damaged file.
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        WriteWholeFile(AdminAccount::file, bytes);
        const AdminAccount::Stored stored = AdminAccount::ReadAccount();
        EXPECT_EQ(stored.state, State::Damaged);
        EXPECT_EQ(Codes(stored.failures), std::vector{ErrorCode::AdminAccountDamaged});
        const AdminAccount::CheckAnswer answer = AdminAccount::CheckPassword("tajneheslo", lockout);
        EXPECT_EQ(answer.check, Check::Damaged);
        EXPECT_EQ(Codes(answer.failures), std::vector{ErrorCode::AdminAccountDamaged});
    }
}

TEST_F(AdminAccountTest, UnreadableOrLinkedFileIsDamaged) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("tajneheslo")));
    // A link that leads to a valid account file is still refused as Damaged.
    fs::rename(AdminAccount::file, "data/elsewhere");
    fs::create_symlink("elsewhere", AdminAccount::file);
    EXPECT_EQ(AdminAccount::ReadAccount().state, State::Damaged);
    fs::remove(AdminAccount::file);
    // A folder in the file's place is Damaged too, not NotSetUp.
    fs::create_directory(AdminAccount::file);
    EXPECT_EQ(AdminAccount::ReadAccount().state, State::Damaged);
}

TEST_F(AdminAccountTest, ThirdWrongPasswordInARowMakesTheNextTryWait) {
    ASSERT_TRUE(Succeeded(AdminAccount::SetPassword("tajneheslo")));
    EXPECT_EQ(Try("a"), Check::Wrong);
    EXPECT_EQ(Try("b"), Check::Wrong);
    const AdminAccount::CheckAnswer third = AdminAccount::CheckPassword("c", lockout);
    EXPECT_EQ(third.check, Check::Wrong);
    // The first two wrong passwords cost nothing; the third sets a 30-second wait.
    EXPECT_EQ(third.secondsToWait, 30);

    // While the wait lasts even the right password is not judged.
    clock += 29'500'000'000;
    // 29.5 of the 30 seconds have passed; the half second left is reported as 1 second, so the
    // remainder is rounded up.
    const AdminAccount::CheckAnswer waiting = AdminAccount::CheckPassword("tajneheslo", lockout);
    EXPECT_EQ(waiting.check, Check::Wait);
    EXPECT_EQ(waiting.secondsToWait, 1);

    // Exactly 30 seconds have now passed, so the wait has ended and the password is judged again.
    clock += 500'000'000;
    EXPECT_EQ(Try("tajneheslo"), Check::Right);
    // The right password cleared the count: two more wrong ones are free.
    EXPECT_EQ(Try("a"), Check::Wrong);
    EXPECT_EQ(Try("b"), Check::Wrong);
    // After the count was cleared, two wrong passwords in a row still leave no wait.
    EXPECT_EQ(lockout.SecondsToWait(), 0);
}

} // namespace

// Drives PasswordLockout directly: each wrong password is followed by moving the clock just past
// its wait, which must then read 0.
TEST(PasswordLockoutTest, WaitsDoubleAfterEachFurtherWrongPasswordUpToALimit) {
    std::int64_t clock = 1'000'000'000'000;
    PasswordLockout lockout([&] { return clock; });
    // From the third wrong password the wait doubles: 30, 60, 120, 240, 480; the next doubling
    // would be 960, so it stops at 900 and stays there.
    const std::vector<std::int64_t> waits = {0, 0, 30, 60, 120, 240, 480, 900, 900};
    for (std::size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE(i + 1);
        lockout.Wrong();
        EXPECT_EQ(lockout.SecondsToWait(), waits[i]);
        // Moving by exactly the wait in whole seconds ends it; a wait of 0 leaves the clock where
        // it was.
        clock += waits[i] * 1'000'000'000;
        EXPECT_EQ(lockout.SecondsToWait(), 0);
    }
    // Right resets the count, so the next two wrong passwords start from the beginning again and
    // cost no wait.
    lockout.Right();
    lockout.Wrong();
    lockout.Wrong();
    EXPECT_EQ(lockout.SecondsToWait(), 0);
}
