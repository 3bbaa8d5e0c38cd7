// The locks of FileHandle's opens are whole-file record locks, the kind
// that NFS carries to its server and that needs a descriptor open for
// writing when exclusive on every file system: what the store does on a
// local disk is then what it does on a network folder. A flock would pass
// every test here on a local disk and fail on NFS.

#include "TempWorkDir.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Access = FileHandle::Access;
using Sharing = FileHandle::Sharing;

// The lock that another open file description meets when it asks for a
// lock of this kind over the whole file: F_UNLCK when none.
short LockMet(const std::string& path, short kind) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    struct flock asked {};
    asked.l_type = kind;
    asked.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &asked), 0);
    ::close(fd);
    return asked.l_type;
}

struct HeldOpen {
    const char* name;
    Access access;
    Sharing sharing;
    short seenByAWriter;
    short seenByAReader;
};

class FileLockTest : public testing::TestWithParam<HeldOpen> {
protected:
    TempWorkDir dir;
};

TEST_P(FileLockTest, AnOpenHoldsARecordLockOverTheWholeFile) {
    const HeldOpen& held = GetParam();
    WriteWholeFile("file", "content");
    const FileHandle file =
        FileHandle::Open("file", held.access, FileHandle::Creation::MustExist, held.sharing);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(LockMet("file", F_WRLCK), held.seenByAWriter);
    EXPECT_EQ(LockMet("file", F_RDLCK), held.seenByAReader);
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfOpen, FileLockTest,
    testing::Values(
        HeldOpen{"ExclusiveForReading", Access::Read, Sharing::Exclusive, F_WRLCK, F_WRLCK},
        HeldOpen{"ExclusiveForWriting", Access::ReadWrite, Sharing::Exclusive, F_WRLCK, F_WRLCK},
        HeldOpen{"SharedForReading", Access::Read, Sharing::SharedRead, F_RDLCK, F_UNLCK}),
    [](const testing::TestParamInfo<HeldOpen>& kind) { return kind.param.name; });

TEST(FileLock, ReadersShareAFileAndAWriterHasItAlone) {
    TempWorkDir dir;
    WriteWholeFile("file", "content");
    const auto open = [](Sharing sharing) {
        return FileHandle::OpenIn(Directory::Open("."), "file", Access::Read,
                                  FileHandle::Creation::MustExist, sharing,
                                  std::chrono::milliseconds(0));
    };
    {
        const FileHandle reader = open(Sharing::SharedRead);
        EXPECT_TRUE(open(Sharing::SharedRead).IsOpen());
        EXPECT_EQ(open(Sharing::Exclusive).Failure(), OpenFailure::Busy);
    }
    const FileHandle writer = open(Sharing::Exclusive);
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_EQ(open(Sharing::SharedRead).Failure(), OpenFailure::Busy);
    EXPECT_EQ(open(Sharing::Exclusive).Failure(), OpenFailure::Busy);
}

} // namespace
