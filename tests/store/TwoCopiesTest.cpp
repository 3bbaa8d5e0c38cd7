/*
 * Runs copies of the program as forked processes on one temporary data folder. The first test lets
 * two copies churn doctors, patients and measurements for four seconds each, then loads the models
 * they saved and checks the folder against them. The second releases three logins at once through
 * a pipe and counts how many succeed.
 */
#include "TwoCopies.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(TwoCopies, SharingOneDataFolderLoseNoRecordGiveNoNumberTwiceAndTearNoFile) {
    TempWorkDir dir;
    PrepareSharedFolder();
    // The helper's assertions only leave the helper, so the test stops here rather than fork onto
    // a half-built folder.
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgramCopy(copy).Run(std::chrono::seconds(4),
                                  std::string("copy") + std::to_string(copy));
            // _exit ends the child without running destructors or atexit handlers, so objects
            // copied by the fork, such as dir, are not torn down by the child.
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that crashed or exited nonzero fails here, before its model file is loaded.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<CopyModel> models = {CopyModel::Load("copy0"), CopyModel::Load("copy1")};

    ExpectSharedFolderAsModelled(models);
}

// Copies that log in at once each wait for the other's turn with the users
// file, as writes do, and none holds it while deriving the password's
// stored form: every right password is taken.
TEST(TwoCopies, LoggingInAtOnceTakesEveryRightPassword) {
    TempWorkDir dir;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    UserRecord anna = MakeUser("anna");
    anna.password = TajneFormOf("anna");
    ASSERT_TRUE(Succeeded(SaveUser(anna)));
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < 3; ++copy) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char go = 0;
            // Each child blocks on the pipe until the parent writes its byte, so all three call
            // LoginUser at about the same moment.
            const bool started = read(start[0], &go, 1) == 1;
            const LoginAnswer answer = LoginUser("anna", "tajne");
            _exit(started && answer.user && answer.failures.Succeeded() ? 0 : 1);
        }
        children.push_back(child);
    }
    ASSERT_EQ(write(start[1], "GGG", 3), 3);
    int loggedIn = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        loggedIn += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    close(start[0]);
    close(start[1]);
    EXPECT_EQ(loggedIn, 3);
}

} // namespace
