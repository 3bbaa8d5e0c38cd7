#pragma once

#include "OpenFailure.h"
#include "OwnedDescriptor.h"

#include <chrono>
#include <string>
#include <sys/types.h>

// The lock that a read-modify-write of a record file holds for its whole
// length: choosing a new number, appending, replacing or removing a
// record, and writing or removing the files that go with it. Two copies of
// the program on one data folder (two workstations on a network folder,
// two accounts) so take their turns instead of one reading a file that the
// other is about to replace.
//
// The locks lie in one lock file of the store, one byte for each record
// file at an offset that its path gives: the record files themselves are
// replaced by a rename, and a lock on the file replaced would guard
// nothing. Each is a POSIX record lock of the open file description
// (fcntl F_OFD_SETLK), the same kind as FileHandle's, which NFS carries to
// the server and which the system drops when its holder dies, however it
// dies (see Locks.md). Two record
// files whose offsets meet merely take turns with each other too.
class RecordLock {
public:
    // Waits up to `patience` for the lock of the record file at this path.
    RecordLock(const std::string& lockFilePath, const std::string& recordFilePath,
               std::chrono::milliseconds patience);
    // Waits up to `patience` for the locks of every record file at once, so
    // that no write happens while the store is copied or replaced whole.
    RecordLock(const std::string& lockFilePath, std::chrono::milliseconds patience);
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    bool IsHeld() const { return lockFile.IsOpen(); }

    // Why the lock is not held: Busy when the wait ran out, anything else
    // when the lock file cannot be used at all (a link, a folder, no
    // permission, a file system that keeps no locks).
    OpenFailure Failure() const { return failure; }

private:
    // The whole lock file for a length of 0.
    void Take(const std::string& lockFilePath, off_t offset, off_t length,
              std::chrono::milliseconds patience);

    OwnedDescriptor lockFile;
    OpenFailure failure = OpenFailure::None;
};
