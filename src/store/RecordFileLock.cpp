#include "RecordFileLock.h"

#include "DataPaths.h"
#include "FilePrimitives.h"

RecordFileLock::RecordFileLock(const std::string& recordFile)
    : lock(DataPaths::lockFile, recordFile, patience) {}

bool RecordFileLock::HeldOrReported() const {
    if (!lock.IsHeld()) {
        ReportOpenFailure(lock.Failure());
    }
    return lock.IsHeld();
}
