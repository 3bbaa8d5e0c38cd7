#pragma once

#include "store/PatientMove.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs a move in a child process that dies right after the step, as a
// killed program would: nothing after the step is done, nothing cleaned up.
inline void StopMoveAfter(MoveStep stop, const UserRecord& from, const UserRecord& to,
                          const std::string& birthNumber) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static_cast<void>(MovePatient(from, to, birthNumber, [&](MoveStep step) {
            if (step == stop) {
                _exit(0);
            }
        }));
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the move never came to the step";
}

inline const MoveStep everyMoveStep[] = {MoveStep::MarkWritten, MoveStep::FilesCopied,
                                         MoveStep::RecordAdded, MoveStep::SourceRemoved};
