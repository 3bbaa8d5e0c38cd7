/*
 * Tests the last-login file in the data directory. It holds the login name's bytes alone, at most
 * eight of them. Reading fails quietly to an empty name when the file is missing or held, and
 * reads only the first eight bytes of a longer file. Writing a last login reports
 * CannotWriteToDisk when the directory refuses the file or the disk fills. After a failed write,
 * no file or leftover is left behind.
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

const std::vector<ErrorCode> none;
const std::vector<ErrorCode> cannotWrite{ErrorCode::CannotWriteToDisk};

// The name read, with no failure beside it.
FixedText<9> ReadCleanly() {
    // Reading is expected never to report a failure in these tests; the helper checks that and
    // returns the name.
    const Result<FixedText<9>> login = ReadLastLogin();
    EXPECT_EQ(Codes(login.Failures()), none);
    return login.Value();
}

class LastLoginTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureDirectory("data").HasValue()); }

    TempWorkDir dir;
};

TEST_F(LastLoginTest, HoldsExactlyTheNameAndReadsItBack) {
    for (const char* name : {"jnovak", "abcdefgh", "x"}) {
        EXPECT_EQ(Codes(WriteLastLogin(name)), none);
        // The file holds exactly the name, with no padding or terminator; eight characters is the
        // longest tested.
        EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), name);
        EXPECT_EQ(ReadCleanly(), name);
    }
    EXPECT_EQ(PermissionBits(DataPaths::lastLoginFile), 0600u);
}

TEST_F(LastLoginTest, ReadsTheFirstEightBytesOfALongerFile) {
    WriteWholeFile(DataPaths::lastLoginFile, "abcdefghijkl");
    EXPECT_EQ(ReadCleanly(), "abcdefgh");
}

TEST_F(LastLoginTest, MissingOrHeldFileReadsEmptyWithoutMessage) {
    EXPECT_EQ(ReadCleanly(), "");
    WriteWholeFile(DataPaths::lastLoginFile, "jnovak");
    FileHandle holder =
        FileHandle::Open(DataPaths::lastLoginFile, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    // The exclusive hold lasts to the end of the test, so this read meets a held file and must
    // still give an empty name without any failure.
    EXPECT_EQ(ReadCleanly(), "");
}

TEST_F(LastLoginTest, ReadOnlyDataDirectoryCannotTakeTheFile) {
    PermissionChecks asOrdinaryUser;
    // With only read and search rights, no file can be created in data.
    std::filesystem::permissions("data", std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    EXPECT_EQ(Codes(WriteLastLogin("jnovak")), cannotWrite);
    EXPECT_FALSE(std::filesystem::exists(DataPaths::lastLoginFile));
}

TEST_F(LastLoginTest, ShortWriteDeletesTheFile) {
    EXPECT_EQ(Codes(WriteLastLogin("jnovak")), none);
    // Declared outside the scope so the outcome can be checked after the size limit ends.
    Outcome written;
    {
        FileSizeLimit full(3);
        written = WriteLastLogin("abcdefgh");
    }
    EXPECT_EQ(Codes(written), cannotWrite);
    // The short write does not leave the earlier "jnovak" or a partial name: the file is removed,
    // and data is left empty.
    EXPECT_FALSE(std::filesystem::exists(DataPaths::lastLoginFile));
    EXPECT_EQ(DirectoryNames("data"), std::vector<std::string>{});
}

} // namespace
