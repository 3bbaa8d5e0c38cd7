#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Crash safety: for some seconds, runs `work` (which never returns) in a
// child process, kills the child at a random moment of its first
// `longestLife` and lets `check` look at what it left behind, numbering the
// kills. Stops at the first failed check. The seed is reported with any
// failure so that a run can be repeated. Work whose steps each wait for
// the disk needs a longer life to get through several of them.
inline void
KillAtRandomMoments(const std::function<void(unsigned seed)>& work,
                    const std::function<void(unsigned kill)>& check,
                    std::chrono::microseconds longestLife = std::chrono::milliseconds(20),
                    std::chrono::seconds duration = std::chrono::seconds(3)) {
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (unsigned kill = 0; std::chrono::steady_clock::now() < deadline; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            work(seed + kill);
            _exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(random() % std::uint64_t(longestLife.count())));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        check(kill);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}
