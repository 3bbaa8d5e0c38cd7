/*
 * Tests the store's file primitives: a whole-file copy, a copy that leaves out a byte range,
 * keeping a twin of a file, making a directory, and deleting a directory with its contents. Most
 * tests run in a fresh temporary working directory and use relative paths. They check exact bytes,
 * permission bits and the directory listing, so that a failed or interrupted operation is seen to
 * leave the old target whole and no leftover files. Exclusive holds and a file size limit are used
 * to make the operations fail on purpose.
 */
#include "store/FilePrimitives.h"
#include "FileSizeLimit.h"
#include "OutcomeCodes.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The failure lists the tests compare against, via Codes, when a write is refused or the store is
// damaged.
const std::vector<ErrorCode> cannotWrite{ErrorCode::CannotWriteToDisk};
const std::vector<ErrorCode> databaseAccessError{ErrorCode::DatabaseAccess};

// Bytes that differ from their neighbours, so a misplaced range shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Because 7 is odd, neighbouring bytes always differ. The i / 251 term makes bytes 256
        // apart differ as well (byte 0 is 0, byte 256 is 1), so a range copied from the wrong
        // place does not match.
        bytes[i] = char((i * 7 + i / 251) % 256);
    }
    return bytes;
}

// While the returned handle is open, the tests expect the store's own opens of that path to fail.
FileHandle HoldExclusively(const std::string& path) {
    return FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                            FileHandle::Sharing::Exclusive);
}

TEST(CopyStoreFile, MissingSourceGivesTwoEmptyFiles) {
    TempWorkDir dir;
    // The target is the first argument; with no source, both files are created empty and the copy
    // counts as a success.
    EXPECT_TRUE(CopyStoreFile("target", "source"));
    EXPECT_TRUE(std::filesystem::exists("source"));
    EXPECT_EQ(ReadWholeFile("source"), "");
    EXPECT_EQ(ReadWholeFile("target"), "");
}

TEST(CopyStoreFile, ReplacesALongerTargetExactly) {
    TempWorkDir dir;
    const std::string source = Pattern(600);
    WriteWholeFile("source", source);
    WriteWholeFile("target", Pattern(2000));
    EXPECT_TRUE(CopyStoreFile("target", "source"));
    EXPECT_EQ(ReadWholeFile("target"), source);
    // Only the two files are left, so no helper file outlives the copy, and the longer old target
    // is cut to exactly the source's 600 bytes.
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"source", "target"}));
}

TEST(CopyStoreFile, FailsWhenEitherFileIsHeldElsewhere) {
    for (const char* held : {"source", "target"}) {
        SCOPED_TRACE(held);
        // A fresh directory for each held file, so the second case does not see the first one's
        // files.
        TempWorkDir dir;
        WriteWholeFile("source", "new");
        WriteWholeFile("target", "old");
        FileHandle holder = HoldExclusively(held);
        ASSERT_TRUE(holder.IsOpen());
        EXPECT_FALSE(CopyStoreFile("target", "source"));
        EXPECT_EQ(ReadWholeFile("target"), "old");
    }
}

TEST(CopyStoreFile, ShortWriteKeepsTheOldTargetWhole) {
    TempWorkDir dir;
    WriteWholeFile("source", Pattern(600));
    WriteWholeFile("target", "old content");
    {
        // The limit lasts only for this scope, so the later reads and listing run without it; a
        // 600-byte copy cannot complete under a 300-byte limit.
        FileSizeLimit full(300);
        EXPECT_FALSE(CopyStoreFile("target", "source"));
    }
    EXPECT_EQ(ReadWholeFile("target"), "old content");
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"source", "target"}));
}

TEST(CopyStoreFile, CreatesFilesForTheOwnerOnly) {
    TempWorkDir dir;
    // Clearing the umask makes the 0600 seen below come from the mode the copy itself asks for,
    // not from the process mask; the mask is restored straight after the call.
    const mode_t previous = umask(0);
    EXPECT_TRUE(CopyStoreFile("target", "source"));
    umask(previous);
    EXPECT_EQ(PermissionBits("source"), 0600u);
    EXPECT_EQ(PermissionBits("target"), 0600u);
}

// One case for CopyFileSkipping: a source of size bytes with count bytes from offset to be left
// out.
struct SkipCase {
    std::size_t size;
    std::uint32_t offset;
    std::uint32_t count;
    // Ranges [from, to) of the source that make up the result.
    std::vector<std::pair<std::size_t, std::size_t>> kept;
};

// The twin must keep the content the file had, whatever the file is given
// next: a second name where it can be, a copy where it cannot.
TEST(KeepAsTwin, TwinKeepsTheOldContentOnceTheFileIsReplaced) {
    TempWorkDir dir;
    std::filesystem::create_directory("d");
    WriteWholeFile("d/file", Pattern(5000));
    WriteWholeFile("d/twin", "an older twin");

    // A twin in the same directory is given as a second name for the same file, and replaces the
    // older twin that was there.
    EXPECT_EQ(KeepAsTwin("d/twin", "d/file"), TwinKept::AsSecondName);
    {
        ReplacementFile replacement("d/file");
        ASSERT_TRUE(replacement.IsOpen());
        replacement.Write("new", 3);
        ASSERT_TRUE(replacement.Commit());
    }

    EXPECT_EQ(ReadWholeFile("d/file"), "new");
    EXPECT_EQ(ReadWholeFile("d/twin"), Pattern(5000));
    struct stat twin {};
    ASSERT_EQ(stat("d/twin", &twin), 0);
    // A link count of 1 shows that replacing the file gave it new storage, leaving the twin alone
    // with the old content.
    EXPECT_EQ(twin.st_nlink, 1u);
    EXPECT_EQ(twin.st_mode & 0777, 0600u);
    // Nothing is left of the step in between.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("d"), {}), 2);
}

TEST(KeepAsTwin, CopiesWhereNoSecondNameCanBeGiven) {
    TempWorkDir dir;
    std::filesystem::create_directories("a");
    std::filesystem::create_directories("b");
    WriteWholeFile("a/file", "content");

    // In another directory: a copy, a file of its own.
    EXPECT_EQ(KeepAsTwin("b/twin", "a/file"), TwinKept::AsCopy);
    EXPECT_EQ(ReadWholeFile("b/twin"), "content");
    struct stat file {};
    ASSERT_EQ(stat("a/file", &file), 0);
    EXPECT_EQ(file.st_nlink, 1u);

    // A missing file is made empty, as a copy makes it.
    EXPECT_EQ(KeepAsTwin("a/twin2", "a/missing"), TwinKept::AsCopy);
    EXPECT_EQ(ReadWholeFile("a/missing"), "");
    EXPECT_EQ(ReadWholeFile("a/twin2"), "");

    // A link in the file's place is neither named again nor followed.
    WriteWholeFile("outside", "not the store's");
    std::filesystem::create_symlink("../outside", "a/linked");
    EXPECT_EQ(KeepAsTwin("a/twin3", "a/linked"), TwinKept::Not);
    // symlink_status detects even a dangling link, so this confirms that nothing at all was
    // created under the twin's name.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("a/twin3")));
    EXPECT_EQ(ReadWholeFile("outside"), "not the store's");
}

TEST(CopyFileSkipping, LeavesOutExactlyTheGap) {
    const std::vector<SkipCase> cases = {
        {264, 88, 88, {{0, 88}, {176, 264}}},   // the middle record
        {264, 0, 88, {{88, 264}}},              // the first record
        {264, 176, 88, {{0, 176}}},             // the last record
        {264, 264, 88, {{0, 264}}},             // a gap at the end
        {264, 1000, 88, {{0, 264}}},            // a gap past the end
        {264, 200, 100, {{0, 200}}},            // a gap running past the end
        {600, 250, 88, {{0, 250}, {338, 600}}}, // a gap across a chunk boundary
        {600, 255, 88, {{0, 255}, {343, 600}}}, // a chunk ending at the gap
        {600, 510, 90, {{0, 510}}},             // a gap that ends the file
        {0, 0, 88, {}},                         // an empty source
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " bytes, offset " << c.offset << ", count " << c.count);
        TempWorkDir dir;
        const std::string source = Pattern(c.size);
        WriteWholeFile("source", source);
        // The stale target must be fully replaced, even when the result is empty.
        WriteWholeFile("target", "stale");
        EXPECT_TRUE(CopyFileSkipping("target", "source", c.offset, c.count));
        std::string expected;
        for (const auto& [from, to] : c.kept) {
            expected += source.substr(from, to - from);
        }
        EXPECT_EQ(ReadWholeFile("target"), expected);
        // The source is only read; it must come out unchanged.
        EXPECT_EQ(ReadWholeFile("source"), source);
    }
}

TEST(CopyFileSkipping, ShortWriteLosesNothingOfTheTarget) {
    TempWorkDir dir;
    const std::string target = Pattern(50);
    WriteWholeFile("source", Pattern(600));
    WriteWholeFile("target", target);
    {
        FileSizeLimit full(300);
        // The skipping copy of a 600-byte source would write 512 bytes, which is past the 300-byte
        // limit, so it fails; the 50-byte target and the directory must stay as they were.
        EXPECT_FALSE(CopyFileSkipping("target", "source", 88, 88));
    }
    EXPECT_EQ(ReadWholeFile("target"), target);
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"source", "target"}));
}

TEST(CopyFileSkipping, FailsWhenTheSourceIsHeldElsewhere) {
    TempWorkDir dir;
    WriteWholeFile("source", Pattern(264));
    WriteWholeFile("target", "old");
    FileHandle holder = HoldExclusively("source");
    EXPECT_FALSE(CopyFileSkipping("target", "source", 0, 88));
    EXPECT_EQ(ReadWholeFile("target"), "old");
}

TEST(EnsureDirectory, TellsWhetherTheDirectoryWasThere) {
    TempWorkDir dir;
    // Clearing the umask makes the expected 0700 depend only on the mode the code requests.
    const mode_t previous = umask(0);
    const Result<bool> made = EnsureDirectory("data");
    umask(previous);
    EXPECT_TRUE(Succeeded(made.Failures()));
    ASSERT_TRUE(made.HasValue());
    // The value says whether the directory was already there: false when it had to be made, true
    // on the second call.
    EXPECT_FALSE(made.Value());
    EXPECT_TRUE(std::filesystem::is_directory("data"));
    EXPECT_EQ(PermissionBits("data"), 0700u);
    const Result<bool> found = EnsureDirectory("data");
    EXPECT_TRUE(Succeeded(found.Failures()));
    ASSERT_TRUE(found.HasValue());
    EXPECT_TRUE(found.Value());
}

TEST(EnsureDirectory, TellsOfADirectoryThatCannotBeMadeOrOfSomethingInItsPlace) {
    TempWorkDir dir;
    // A missing parent is not created, and that is reported as a write failure.
    const Result<bool> unmade = EnsureDirectory("missing/data");
    EXPECT_FALSE(unmade.HasValue());
    EXPECT_EQ(Codes(unmade.Failures()), cannotWrite);

    WriteWholeFile("file", "x");
    // A link to a real directory is still refused: only a real directory in that place counts.
    std::filesystem::create_directory_symlink(dir.Path(), "link");
    for (const char* occupied : {"file", "link"}) {
        SCOPED_TRACE(occupied);
        const Result<bool> damaged = EnsureDirectory(occupied);
        EXPECT_FALSE(damaged.HasValue());
        EXPECT_EQ(Codes(damaged.Failures()), databaseAccessError);
    }
}

class DeleteDirectoryWithContentsTest : public testing::Test {
protected:
    // The user tree holds plain files, a hidden file, and two subdirectories, one of them with
    // files. The elsewhere tree is a target for links, so the tests can see nothing was followed.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories("user/0");
        fs::create_directories("user/1");
        WriteWholeFile("user/pac.per", "records");
        WriteWholeFile("user/.hidden", "x");
        WriteWholeFile("user/0.mem", "notes");
        WriteWholeFile("user/0/mer.per", "index");
        WriteWholeFile("user/0/0.mer", "samples");
        fs::create_directories("elsewhere/inner");
        WriteWholeFile("elsewhere/keep", "kept");
        WriteWholeFile("elsewhere/inner/keep", "kept");
    }

    void ExpectElsewhereUntouched() {
        EXPECT_EQ(ReadWholeFile("elsewhere/keep"), "kept");
        EXPECT_EQ(ReadWholeFile("elsewhere/inner/keep"), "kept");
    }

    TempWorkDir dir;
};

TEST_F(DeleteDirectoryWithContentsTest, RemovesFilesOneLevelOfDirectoriesAndTheDirectory) {
    const auto before = std::filesystem::current_path();
    EXPECT_TRUE(Succeeded(DeleteDirectoryWithContents(".", "user")));
    EXPECT_FALSE(std::filesystem::exists("user"));
    // The process's current directory must be the same after the call as before.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(DeleteDirectoryWithContentsTest, ADeeperDirectoryAndItsParentsSurviveWithErrors) {
    // A third level under user/1 is beyond what the deletion removes, so user/1 and user remain
    // while everything else in user goes, and three DiskAccess codes are expected.
    std::filesystem::create_directories("user/1/deeper");
    const Outcome deleted = DeleteDirectoryWithContents(".", "user");
    EXPECT_EQ(DirectoryNames("user"), std::vector<std::string>{"1"});
    EXPECT_EQ(DirectoryNames("user/1"), std::vector<std::string>{"deeper"});
    EXPECT_EQ(Codes(deleted), std::vector<ErrorCode>(3, ErrorCode::DiskAccess));
}

// Links inside are removed as names; what they point to stays.
TEST_F(DeleteDirectoryWithContentsTest, RemovesLinksInsideButNotWhatTheyPointTo) {
    namespace fs = std::filesystem;
    // Links at both levels and a link to a file, all pointing outside the tree being deleted.
    fs::create_directory_symlink(dir.Path() / "elsewhere", "user/link");
    fs::create_directory_symlink(dir.Path() / "elsewhere", "user/0/link");
    fs::create_symlink(dir.Path() / "elsewhere" / "keep", "user/1/file");
    EXPECT_TRUE(Succeeded(DeleteDirectoryWithContents(".", "user")));
    EXPECT_FALSE(fs::exists("user"));
    ExpectElsewhereUntouched();
}

// A link where the directory, or a directory above it, should be is a
// damaged store: nothing is deleted through it.
TEST_F(DeleteDirectoryWithContentsTest, ALinkInPlaceOfTheDirectoryDeletesNothing) {
    namespace fs = std::filesystem;
    fs::create_directory_symlink(dir.Path() / "elsewhere", "user/2");
    // alias/0 reaches user/0 through a link, so it covers a link above the directory rather than
    // in its place.
    fs::create_directory_symlink(dir.Path() / "user", "alias");
    for (const auto& [parent, name] : {std::pair{"user", "2"}, std::pair{"alias", "0"}}) {
        SCOPED_TRACE(std::string(parent) + "/" + name);
        EXPECT_EQ(Codes(DeleteDirectoryWithContents(parent, name)), databaseAccessError);
        ExpectElsewhereUntouched();
        // user/0 is still whole, so nothing was deleted through alias.
        EXPECT_EQ(ReadWholeFile("user/0/0.mer"), "samples");
        EXPECT_TRUE(fs::is_symlink("user/2"));
    }
}

} // namespace
