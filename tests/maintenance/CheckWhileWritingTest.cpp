// The consistency check and its repair while other processes work on the
// store: a busy clinic's writes, and logins. A write puts its files in
// place before the record that names them, so a check that looked between
// the two would take them for orphans and a repair would move them; a
// login holds the users file a moment. Neither may make the check see
// damage that is not there, nor the repair move what a record names.

#include "maintenance/StoreCheck.h"

#include "ClinicAtWork.h"
#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Kind = StoreFinding::Kind;

[[noreturn]] void LogInUntilKilled() {
    MessageRecorder messages;
    for (;;) {
        static_cast<void>(LoginUser("novak", "heslo"));
    }
}

// Every name below data/ as an orphan: stale findings at their worst,
// which the repair must judge again before it moves anything.
std::vector<StoreFinding> EverythingAsOrphans() {
    std::vector<StoreFinding> findings;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator("data", error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        findings.push_back({Kind::Orphan, entry->path().string()});
    }
    return findings;
}

TEST(CheckWhileWritingTest, SeesNoDamageInWritesInProgressAndMovesNothingARecordNames) {
    TempWorkDir work;
    {
        MessageRecorder messages;
        AppState state;
        MakeStoreOfOneRun(state, 300);
    }
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::vector<pid_t> children;
    for (const bool writes : {true, false}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writes ? WriteAtRandom(seed) : LogInUntilKilled();
        }
        children.push_back(child);
    }

    int checks = 0;
    std::string seen;
    std::size_t moved = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline && seen.empty() && moved == 0) {
        seen = FindingsText(CheckStore());
        moved = RepairStore(EverythingAsOrphans()).repaired;
        ++checks;
    }
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    EXPECT_EQ(seen, "") << "after " << checks << " checks";
    EXPECT_EQ(moved, 0u) << "after " << checks << " repairs";
    EXPECT_FALSE(fs::exists("data/karantena"));
    EXPECT_GE(checks, 3);
    // A kill leaves at most files without a record, never a record without
    // its files.
    for (const StoreFinding& finding : CheckStore()) {
        EXPECT_NE(finding.kind, Kind::MissingDirectory) << finding.path;
        EXPECT_NE(finding.kind, Kind::MissingFile) << finding.path;
    }
}

} // namespace
