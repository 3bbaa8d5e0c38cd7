#pragma once

// Keeps the program's memory in RAM while a measurement run lasts, so that
// the readout never waits for a page to come back from swap. Where the
// system does not grant it (an ordinary user may lock only a little
// memory), nothing is locked and the run goes on as it is.
class MemoryLock {
public:
    MemoryLock() = default;
    ~MemoryLock();
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

    // Locks every page the program has now, each from the moment it is first
    // used. True when the system granted it.
    bool Lock();
    // Unlocks again, if Lock had been granted.
    void Unlock();
    bool Locked() const { return locked; }

private:
    bool locked = false;
};
