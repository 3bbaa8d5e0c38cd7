#pragma once

#include "model/Outcome.h"
#include "platform/RecordLock.h"

#include <chrono>
#include <string>

// The store's lock of one record file (drs.per, a doctor's pac.per, a
// patient's mer.per), held by each read-modify-write of it and of the
// files that go with it, so that two copies of the program on one data
// folder take their turns. A write waits up to five seconds for the other
// copy's; the locks live in data/store.lock.
class RecordFileLock {
public:
    // How long another copy's hold is waited for.
    static constexpr std::chrono::milliseconds patience{5000};

    explicit RecordFileLock(const std::string& recordFile);

    // Succeeds when the lock is held; otherwise why not: error 2 when the
    // other copy kept it, error 4 for a link or other non-file in the lock
    // file's place.
    Outcome Taken() const;

    bool IsHeld() const { return lock.IsHeld(); }
    OpenFailure Failure() const { return lock.Failure(); }

private:
    RecordLock lock;
};
