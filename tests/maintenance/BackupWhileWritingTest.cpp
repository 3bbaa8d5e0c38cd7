// A backup taken while another process works on the store: registrations,
// patient saves and deletions, measurement saves and deletions, through
// the store's own functions. Each backup must be a moment of the store at
// which no write was half done: restored, it passes the consistency check,
// with every record's folder and files there.

#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/StoreCheck.h"

#include "ClinicAtWork.h"
#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(BackupWhileWritingTest, EveryBackupRestoresToAStoreWithoutFaults) {
    TempWorkDir work;
    {
        MessageRecorder messages;
        AppState state;
        MakeStoreOfOneRun(state, 300);
    }
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        WriteAtRandom(seed);
    }
    std::vector<std::string> archives;
    QString refusal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
        archives.push_back(
            fs::absolute("zaloha-" + std::to_string(archives.size()) + ".tar.zst").string());
        const MaintenanceOutcome backup = BackUpStore(archives.back());
        if (!backup.done) {
            refusal = backup.Text();
            break;
        }
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();

    std::map<std::string, std::string> first;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "backup " << i);
        const fs::path folder = "obnova-" + std::to_string(i);
        fs::create_directory(folder);
        fs::current_path(folder);
        const MaintenanceOutcome restore = RestoreStore(archives[i]);
        const std::vector<StoreFinding> findings = CheckStore();
        fs::current_path("..");
        ASSERT_TRUE(restore.done) << restore.Text().toStdString();
        EXPECT_TRUE(findings.empty()) << FindingsText(findings);
        if (i == 0) {
            first = DataTreeOf(folder / "data");
        } else if (i + 1 == archives.size()) {
            EXPECT_NE(DataTreeOf(folder / "data"), first) << "the writer wrote nothing";
        }
    }
}

} // namespace
