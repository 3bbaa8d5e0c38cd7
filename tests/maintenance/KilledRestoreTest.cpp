// A restore killed at random moments, many times over, each time restoring
// the backup of the other of two states, on a file system that swaps two
// names at once and on one that cannot: after the next start data/ must
// always be one of the two whole, and the next restore must work. A kill
// before the swap leaves the folder it was unpacking into, which the next
// restore removes; a kill during the swap is finished or rolled back by the
// next start.

#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/RestoreSwap.h"
#include "platform/Directory.h"

#include "KilledAtRandomMoments.h"
#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& name, const std::string& start) {
    return name.rfind(start, 0) == 0;
}

class KilledRestoreTest : public testing::TestWithParam<bool> {
protected:
    ~KilledRestoreTest() override { Directory::SetNameChangeSeam({}); }
};

TEST_P(KilledRestoreTest, DataIsAlwaysTheOldOrTheRestoredFolderWhole) {
    Directory::SetNameChangeSeam({GetParam(), {}});
    TempWorkDir work;
    MessageRecorder messages;
    AppState state;
    MakeStoreOfOneRun(state, 9000);
    const auto first = DataTreeOf("data");
    ASSERT_TRUE(BackUpStore("first.tar.zst").done);
    state.run.saved = false;
    ASSERT_TRUE(
        MeasurementStore(state.session, state.run).StoreCurrentMeasurement("second").HasValue());
    const auto second = DataTreeOf("data");
    ASSERT_TRUE(BackUpStore("second.tar.zst").done);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RestoreStore("first.tar.zst").done);
    const auto restoreTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(DataTreeOf("data"), first);

    // Kills come up to five times the time measured here, so that some
    // come after the swap also when a busy machine restores slower.
    std::string archive = "second.tar.zst";
    int restored = 0;
    // The restore is killed: what it would have said is never heard.
    KillAtRandomMoments([&](unsigned) { static_cast<void>(RestoreStore(archive)); },
                        [&](unsigned kill) {
                            SCOPED_TRACE(testing::Message() << "kill " << kill);
                            const MaintenanceOutcome nextStart = FinishInterruptedRestore();
                            ASSERT_TRUE(nextStart.done) << nextStart.Text().toStdString();
                            const auto data = DataTreeOf("data");
                            ASSERT_TRUE(data == first || data == second);
                            int unfinished = 0;
                            for (const std::string& name : NamesIn(".")) {
                                if (StartsWith(name, "data.obnova.") && name != restoreMarkName) {
                                    ++unfinished;
                                } else if (StartsWith(name, "data.pred-obnovou-")) {
                                    const auto kept = DataTreeOf(name);
                                    EXPECT_TRUE(kept == first || kept == second)
                                        << name << " is not whole";
                                }
                            }
                            EXPECT_LE(unfinished, 1)
                                << "leftovers of earlier restores were not removed";
                            if ((data == first) != (archive == "first.tar.zst")) {
                                return;
                            }
                            ++restored;
                            archive = data == first ? "second.tar.zst" : "first.tar.zst";
                        },
                        restoreTime * 5);

    const MaintenanceOutcome last = RestoreStore(archive);
    ASSERT_TRUE(last.done) << last.Text().toStdString();
    EXPECT_EQ(DataTreeOf("data"), archive == "first.tar.zst" ? first : second);
    for (const std::string& name : NamesIn(".")) {
        EXPECT_FALSE(StartsWith(name, "data.obnova.") && name != restoreMarkName) << name;
    }
    EXPECT_GT(restored, 0) << "no kill came late enough for a restore to finish";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutExchange, KilledRestoreTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& withoutExchange) {
                             return withoutExchange.param ? "ByTwoRenames" : "ByExchange";
                         });

} // namespace
