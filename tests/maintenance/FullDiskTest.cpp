// A disk that fills up during a backup or a restore, at every point from
// the first byte to the last: each attempt is either refused, with the
// disk's message and nothing left behind, or done whole.

#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/RestoreSwap.h"

#include "RecordingMessageService.h"
#include "RefusedRestore.h"
#include "SmallDisk.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The free space grows by one page from one attempt to the next.
constexpr std::uint64_t page = 4096;
constexpr std::uint64_t diskSize = 16 * 1024 * 1024;
// Long enough for a sample file of many pages.
constexpr int samples = 9000;

// The text a refused backup gives when the disk fills; the restore test wraps it with
// RefusedRestoreText.
const QString diskFull = QStringLiteral("Nemohu zapisovat na disk.");

class FullDiskTest : public testing::Test {
protected:
    TempWorkDir work;
    MessageRecorder messages;
    AppState state;
};

// Tries a backup at 0, 4096, 8192 and more free bytes until one is done; each refusal must leave
// the disk empty, and the first success is checked by restoring it into check/.
TEST_F(FullDiskTest, ABackupOntoAFullDiskIsRefusedAndLeavesNoFile) {
    MakeStoreOfOneRun(state, samples);
    const auto stored = DataTreeOf("data");
    const SmallDisk disk("disk", diskSize);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    int refused = 0;
    // No upper bound: the loop ends only at the first backup that is done or at a failed
    // assertion.
    for (std::uint64_t free = 0;; free += page) {
        SCOPED_TRACE(testing::Message() << free << " bytes free");
        ASSERT_TRUE(disk.LeaveFree(free));
        const MaintenanceOutcome outcome = BackUpStore("disk/zaloha.tar.zst");
        if (!outcome.done) {
            EXPECT_EQ(outcome.Text(), diskFull);
            EXPECT_TRUE(NamesIn("disk").empty());
            ++refused;
            continue;
        }
        EXPECT_EQ(NamesIn("disk"), std::vector<std::string>{"zaloha.tar.zst"});
        fs::create_directory("check");
        fs::current_path("check");
        // The archive path is relative to check/, hence "../".
        const MaintenanceOutcome restore = RestoreStore("../disk/zaloha.tar.zst");
        fs::current_path("..");
        ASSERT_TRUE(restore.done) << restore.Text().toStdString();
        EXPECT_EQ(DataTreeOf("check/data"), stored);
        break;
    }
    // More than one refused size shows that the disk filled at several points, not only when
    // nothing was free.
    EXPECT_GT(refused, 1);
    // No attempt, refused or done, may change the store that was backed up.
    EXPECT_EQ(DataTreeOf("data"), stored);
}

TEST_F(FullDiskTest, ARestoreOntoAFullDiskIsRefusedAndTheDataStaysAsItWas) {
    MakeStoreOfOneRun(state, samples);
    const auto backedUp = DataTreeOf("data");
    ASSERT_TRUE(BackUpStore("zaloha.tar.zst").done);
    const std::string archive = fs::absolute("zaloha.tar.zst").string();
    const SmallDisk disk("disk", diskSize);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // The store being restored over lives on the small disk; the archive path was made absolute
    // before this change of folder.
    fs::current_path("disk");
    AppState other;
    // A smaller store that differs from the backup, so a restore that is done can be told from one
    // that is not.
    MakeStoreOfOneRun(other, 100);
    const auto before = DataTreeOf("data");
    ASSERT_NE(before, backedUp);

    int refused = 0;
    for (std::uint64_t free = 0;; free += page) {
        SCOPED_TRACE(testing::Message() << free << " bytes free");
        ASSERT_TRUE(disk.LeaveFree(free));
        const MaintenanceOutcome outcome = RestoreStore(archive);
        if (!outcome.done) {
            EXPECT_EQ(outcome.Text(), RefusedRestoreText(diskFull));
            EXPECT_EQ(DataTreeOf("data"), before);
            // A refused restore leaves only data and the restore mark in the folder.
            EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"data", restoreMarkName}));
            ++refused;
            continue;
        }
        EXPECT_EQ(DataTreeOf("data"), backedUp);
        const auto names = NamesIn(".");
        // A done restore leaves three names: data, the mark and the old data kept aside, which the
        // test expects as the third name listed.
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(DataTreeOf(names[2]), before);
        break;
    }
    EXPECT_GT(refused, 1);
}

} // namespace
