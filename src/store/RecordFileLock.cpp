#include "RecordFileLock.h"

#include "DataPaths.h"
#include "FilePrimitives.h"

namespace {
constexpr std::chrono::milliseconds patience(5000);
}

RecordFileLock::RecordFileLock(const std::string& recordFile)
    : lock(DataPaths::lockFile, recordFile, patience) {}

bool RecordFileLock::HeldOrReported() const {
    if (!lock.IsHeld()) {
        ReportOpenFailure(lock.Failure());
    }
    return lock.IsHeld();
}
