// The swap at the end of a restore, with and without a file system that
// swaps two names at once, stopped before each of its name changes: the
// next start finishes or rolls it back, data/ ends whole, and the kept
// folder holds the data as they were before the restore.

#include "maintenance/RestoreSwap.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "platform/Directory.h"

#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

bool StartsWith(const std::string& name, const std::string& start) {
    return name.rfind(start, 0) == 0;
}

std::vector<std::string> NamesStartingWith(const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& name : NamesIn(".")) {
        if (StartsWith(name, start)) {
            found.push_back(name);
        }
    }
    return found;
}

// What restores unpacked and left beside data/.
std::vector<std::string> UnpackedFolders() {
    std::vector<std::string> found;
    for (const std::string& name : NamesStartingWith("data.obnova.")) {
        if (fs::is_directory(name)) {
            found.push_back(name);
        }
    }
    return found;
}

// Calls `stop` in place of the `which`-th change of a name beside data/
// (counted from 1), so a forked restore can end or wait there.
void StopBeforeNameChange(bool exchangeUnsupported, int which, const std::function<void()>& stop) {
    Directory::SetNameChangeSeam(
        {exchangeUnsupported,
         [count = 0, which, stop](const std::string& from, const std::string& to) mutable {
             if (StartsWith(from, "data") && StartsWith(to, "data") && ++count == which) {
                 stop();
             }
         }});
}

// Two backups of two states of the store; data/ holds the first.
class RestoreSwapTest : public testing::Test {
protected:
    RestoreSwapTest() {
        MakeStoreOfOneRun(state, 500);
        first = DataTreeOf("data");
        EXPECT_TRUE(BackUpStore("first.tar.zst").done);
        state.run.saved = false;
        EXPECT_TRUE(MeasurementStore(state.session, state.run)
                        .StoreCurrentMeasurement("second")
                        .HasValue());
        second = DataTreeOf("data");
        EXPECT_TRUE(BackUpStore("second.tar.zst").done);
        EXPECT_TRUE(RestoreStore("first.tar.zst").done);
        for (const std::string& kept : NamesStartingWith("data.pred-obnovou-")) {
            fs::remove_all(kept);
        }
    }

    ~RestoreSwapTest() override { Directory::SetNameChangeSeam({}); }

    // Restores the second backup in a child that ends as if killed before
    // the `which`-th name change.
    void RestoreKilledBefore(bool exchangeUnsupported, int which) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StopBeforeNameChange(exchangeUnsupported, which, [] { _exit(0); });
            // A restore that comes to an end was not stopped, whatever it says.
            static_cast<void>(RestoreStore("second.tar.zst"));
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restore did not stop";
    }

    TempWorkDir work;
    MessageRecorder messages;
    AppState state;
    Tree first;
    Tree second;
};

struct StoppedSwap {
    const char* name;
    bool exchangeUnsupported;
    int killedBefore; // the name change, counted from 1
    bool finished;    // else rolled back
};

class StoppedSwapTest : public RestoreSwapTest, public testing::WithParamInterface<StoppedSwap> {};

TEST_P(StoppedSwapTest, NextStartFinishesOrRollsBackAndKeepsTheOldDataUnderTheKeptName) {
    const StoppedSwap& stopped = GetParam();
    RestoreKilledBefore(stopped.exchangeUnsupported, stopped.killedBefore);

    const MaintenanceOutcome start = FinishInterruptedRestore();
    ASSERT_TRUE(start.done) << start.Text().toStdString();
    EXPECT_TRUE(start.Text().contains(stopped.finished ? QStringLiteral("dokončena")
                                                       : QStringLiteral("zůstala")))
        << start.Text().toStdString();
    EXPECT_EQ(DataTreeOf("data"), stopped.finished ? second : first);
    const std::vector<std::string> kept = NamesStartingWith("data.pred-obnovou-");
    if (stopped.finished) {
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(DataTreeOf(kept.front()), first) << "the kept folder is not the old data";
    } else {
        EXPECT_TRUE(kept.empty());
    }
    EXPECT_EQ(UnpackedFolders(), std::vector<std::string>{});
    EXPECT_EQ(fs::file_size(restoreMarkName), 0u);

    // A second start finds nothing to do, and the next restore works.
    EXPECT_EQ(FinishInterruptedRestore().Text(), QString());
    const MaintenanceOutcome again = RestoreStore("second.tar.zst");
    ASSERT_TRUE(again.done) << again.Text().toStdString();
    EXPECT_EQ(DataTreeOf("data"), second);
}

INSTANTIATE_TEST_SUITE_P(
    EachNameChange, StoppedSwapTest,
    testing::Values(StoppedSwap{"BeforeTheExchange", false, 1, false},
                    StoppedSwap{"BetweenExchangeAndKeptName", false, 2, true},
                    StoppedSwap{"NoExchangeBeforeAnyRename", true, 1, false},
                    StoppedSwap{"NoExchangeBeforeTheOldDataAreRenamed", true, 2, false},
                    StoppedSwap{"NoExchangeBetweenTheTwoRenames", true, 3, true}),
    [](const testing::TestParamInfo<StoppedSwap>& swap) { return swap.param.name; });

TEST_F(RestoreSwapTest, WithoutExchangeARestoreSwapsByTwoRenames) {
    Directory::SetNameChangeSeam({true, {}});
    const MaintenanceOutcome restored = RestoreStore("second.tar.zst");
    ASSERT_TRUE(restored.done) << restored.Text().toStdString();
    EXPECT_EQ(DataTreeOf("data"), second);
    const std::vector<std::string> kept = NamesStartingWith("data.pred-obnovou-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(restored.Text().contains(QString::fromStdString(kept.front())));
    EXPECT_EQ(DataTreeOf(kept.front()), first);
}

// A disk that does not confirm the swapped names may lose them in a power
// cut: the restore says so instead of success, with or without an old
// data/ to keep, and the mark stays for the next start to put right.
TEST_F(RestoreSwapTest, AFlushThatFailsAfterTheSwapIsNoSuccess) {
    const QString unconfirmed = QStringLiteral(
        "Data byla obnovena ze zálohy, ale disk nepotvrdil, že výměnu složek uložil. Po "
        "výpadku napájení mohou být data opět taková, jaká byla před obnovou; obnovu pak "
        "opakujte.");
    for (const bool hadData : {true, false}) {
        SCOPED_TRACE(hadData ? "data/ replaced" : "no data/ before");
        if (!hadData) {
            fs::remove_all("data");
        }
        Directory::SetNameChangeSeam({false, {}, true});
        const MaintenanceOutcome restored = RestoreStore("second.tar.zst");
        Directory::SetNameChangeSeam({});
        EXPECT_TRUE(restored.done);
        EXPECT_TRUE(restored.unconfirmed);
        EXPECT_TRUE(restored.Text().startsWith(unconfirmed)) << restored.Text().toStdString();
        EXPECT_EQ(DataTreeOf("data"), second);
        const std::vector<std::string> kept = NamesStartingWith("data.pred-obnovou-");
        EXPECT_EQ(kept.size(), hadData ? 1u : 0u);
        if (hadData) {
            EXPECT_TRUE(restored.Text().contains(QString::fromStdString(kept.front())));
            EXPECT_TRUE(FinishInterruptedRestore().Text().contains(QStringLiteral("dokončena")));
            fs::remove_all(kept.front());
        }
        EXPECT_EQ(FinishInterruptedRestore().Text(), QString());
    }
}

TEST_F(RestoreSwapTest, WhereNotEvenARenameWorksTheRestoreSaysWhyAndDataStay) {
    // Something takes the kept name just before the old data would get it.
    Directory::SetNameChangeSeam({true, [](const std::string& from, const std::string& to) {
                                      if (from == "data" && StartsWith(to, "data.pred-obnovou-")) {
                                          fs::create_directories(to + "/taken");
                                      }
                                  }});
    const MaintenanceOutcome refused = RestoreStore("second.tar.zst");
    EXPECT_FALSE(refused.done);
    EXPECT_TRUE(refused.Text().contains(QStringLiteral("nelze na tomto disku přejmenovat")))
        << refused.Text().toStdString();
    EXPECT_EQ(DataTreeOf("data"), first);
    EXPECT_EQ(UnpackedFolders(), std::vector<std::string>{});
    EXPECT_EQ(FinishInterruptedRestore().Text(), QString());
}

TEST_F(RestoreSwapTest, AStartWhileARestoreIsBetweenItsRenamesWaitsForIt) {
    int stopped[2];
    ASSERT_EQ(pipe(stopped), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StopBeforeNameChange(true, 3, [&] {
            [[maybe_unused]] const auto told = write(stopped[1], "s", 1);
            pause();
        });
        // A restore that comes to an end was not stopped, whatever it says.
        static_cast<void>(RestoreStore("second.tar.zst"));
        _exit(1);
    }
    char told = 0;
    const bool between = read(stopped[0], &told, 1) == 1 && !fs::exists("data");
    const MaintenanceOutcome start = FinishInterruptedRestore();
    const MaintenanceOutcome otherRestore = RestoreStore("first.tar.zst");
    const bool untouched = !fs::exists("data");
    ::kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    close(stopped[0]);
    close(stopped[1]);
    ASSERT_TRUE(between) << "not stopped between the two renames";
    EXPECT_FALSE(start.done);
    EXPECT_TRUE(start.Text().contains(QStringLiteral("Právě probíhá obnova dat ze zálohy")))
        << start.Text().toStdString();
    EXPECT_FALSE(otherRestore.done);
    EXPECT_TRUE(untouched) << "the folders were touched meanwhile";

    const MaintenanceOutcome afterKill = FinishInterruptedRestore();
    ASSERT_TRUE(afterKill.done) << afterKill.Text().toStdString();
    EXPECT_EQ(DataTreeOf("data"), second);
}

} // namespace
