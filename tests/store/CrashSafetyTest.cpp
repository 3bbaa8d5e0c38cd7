#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "store/DirectoryNumber.h"
#include "store/FilePrimitives.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::vector<std::string> changingLogins = {"v0", "v1", "v2"};

// Registers, updates and deletes the changing users until it is killed.
[[noreturn]] void ChurnUsers(unsigned seed) {
    std::mt19937 random(seed);
    for (std::int32_t round = 1;; ++round) {
        const std::string& login = changingLogins[random() % changingLogins.size()];
        const auto users = ReadUsers();
        const auto found = std::find_if(users.begin(), users.end(),
                                        [&](const UserRecord& u) { return u.login == login; });
        if (found == users.end()) {
            SaveUser(MakeUser(login));
        } else if (random() % 2 == 0) {
            SaveUser(MakeUser(login, "jine", "Změněný", 1 + round % 99));
        } else {
            DeleteUser(*found, login);
        }
    }
}

bool IsWholeRecord(const UserRecord& user) {
    const std::string raw = RecordBytes(user);
    return !user.login.Empty() && raw.find('\0') < 9 && IsDirectoryNumber(user.directory.View()) &&
           user.timeAxisSeconds >= 1 && user.timeAxisSeconds <= 99;
}

TEST(CrashSafety, KilledWriterLeavesWholeRecordsAndEveryUntouchedUser) {
    TempWorkDir dir;
    MessageRecorder rec;
    EnsureDirectory("data");
    std::vector<std::string> untouched;
    for (int i = 0; i < 5; ++i) {
        const UserRecord user = MakeUser("stable" + std::to_string(i));
        SaveUser(user);
        untouched.push_back(RecordBytes(ReadUsers().back()));
    }

    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (unsigned kill = 0; std::chrono::steady_clock::now() < deadline; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ChurnUsers(seed + kill);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::string bytes = ReadWholeFile(DataPaths::usersFile);
        ASSERT_EQ(bytes.size() % UserRecord::size, 0u) << "after kill " << kill;
        const auto users = ReadUsers();
        for (const UserRecord& user : users) {
            ASSERT_TRUE(IsWholeRecord(user)) << "after kill " << kill;
        }
        for (const std::string& record : untouched) {
            ASSERT_NE(bytes.find(record), std::string::npos) << "after kill " << kill;
        }
        for (const std::string& login : changingLogins) {
            ASSERT_LE(std::count_if(users.begin(), users.end(),
                                    [&](const UserRecord& u) { return u.login == login; }),
                      1)
                << "after kill " << kill;
        }
    }
}

} // namespace
