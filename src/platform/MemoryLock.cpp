#include "MemoryLock.h"

#include <sys/mman.h>

MemoryLock::~MemoryLock() {
    Unlock();
}

bool MemoryLock::Lock() {
    // MCL_ONFAULT: pages are locked as they are touched, so locking does not
    // first read in every mapped page (libraries, reserved address space)
    // and takes no time from the run's first ticks. Memory mapped later is
    // not locked (no MCL_FUTURE): with a limited allowance that would make
    // the interface thread's allocations fail once it is used up.
    if (!locked) {
        locked = mlockall(MCL_CURRENT | MCL_ONFAULT) == 0;
    }
    return locked;
}

void MemoryLock::Unlock() {
    if (locked) {
        munlockall();
        locked = false;
    }
}
