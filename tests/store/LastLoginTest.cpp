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

const QString cannotWrite = QStringLiteral("Nemohu zapisovat na disk.");

class LastLoginTest : public testing::Test {
protected:
    void SetUp() override { EnsureDirectory("data"); }

    TempWorkDir dir;
    MessageRecorder rec;
};

TEST_F(LastLoginTest, HoldsExactlyTheNameAndReadsItBack) {
    for (const char* name : {"jnovak", "abcdefgh", "x"}) {
        WriteLastLogin(name);
        EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), name);
        EXPECT_EQ(ReadLastLogin(), name);
    }
    EXPECT_EQ(PermissionBits(DataPaths::lastLoginFile), 0600u);
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(LastLoginTest, ReadsTheFirstEightBytesOfALongerFile) {
    WriteWholeFile(DataPaths::lastLoginFile, "abcdefghijkl");
    EXPECT_EQ(ReadLastLogin(), "abcdefgh");
}

TEST_F(LastLoginTest, MissingOrHeldFileReadsEmptyWithoutMessage) {
    EXPECT_EQ(ReadLastLogin(), "");
    WriteWholeFile(DataPaths::lastLoginFile, "jnovak");
    FileHandle holder =
        FileHandle::Open(DataPaths::lastLoginFile, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    EXPECT_EQ(ReadLastLogin(), "");
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(LastLoginTest, ReadOnlyDataDirectoryCannotTakeTheFile) {
    PermissionChecks asOrdinaryUser;
    std::filesystem::permissions("data", std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    WriteLastLogin("jnovak");
    EXPECT_FALSE(std::filesystem::exists(DataPaths::lastLoginFile));
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{cannotWrite});
}

TEST_F(LastLoginTest, ShortWriteDeletesTheFile) {
    WriteLastLogin("jnovak");
    {
        FileSizeLimit full(3);
        WriteLastLogin("abcdefgh");
    }
    EXPECT_FALSE(std::filesystem::exists(DataPaths::lastLoginFile));
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{cannotWrite});
    EXPECT_EQ(DirectoryNames("data"), std::vector<std::string>{});
}

} // namespace
