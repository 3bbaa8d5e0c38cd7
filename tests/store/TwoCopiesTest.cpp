#include "TwoCopies.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(TwoCopies, SharingOneDataFolderLoseNoRecordGiveNoNumberTwiceAndTearNoFile) {
    TempWorkDir dir;
    PrepareSharedFolder();
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgramCopy(copy).Run(std::chrono::seconds(4), "copy" + std::to_string(copy));
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<CopyModel> models = {CopyModel::Load("copy0"), CopyModel::Load("copy1")};

    ExpectSharedFolderAsModelled(models);
}

} // namespace
