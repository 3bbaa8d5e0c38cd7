#pragma once

#include "ProgramHomeVariable.h"
#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "admin/AdminProgram.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>

// The admin program run in this process, in a fresh working folder that is
// also the program's home, with what it writes kept for the test.
class AdminRunTest : public testing::Test {
protected:
    // The exit code; `out` and `err` hold this run's output alone.
    int Run(const QStringList& arguments) {
        out.str({});
        err.str({});
        return RunAdmin(arguments, out, err);
    }

    TempWorkDir work;
    const ProgramHomeVariable home{work.Path()};
    MessageRecorder messages;
    std::ostringstream out;
    std::ostringstream err;
};
