/*
 * Takes the record file's lock in the shared lock file when built; Taken reports a failure as an
 * open failure.
 */
#include "RecordFileLock.h"

#include "DataPaths.h"
#include "FilePrimitives.h"

RecordFileLock::RecordFileLock(const std::string& recordFile)
    : lock(DataPaths::lockFile, recordFile, patience) {}

Outcome RecordFileLock::Taken() const {
    if (lock.IsHeld()) {
        return {};
    }
    return FailureToOpen(lock.Failure());
}
