/*
 * Wraps an eventfd. Raise adds one to its counter, which makes it readable, and Clear reads the
 * whole counter back to zero. If eventfd failed, the descriptor is -1 and both methods do nothing.
 */
#include "WakeUpSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

// Non-blocking, so Clear on a signal that was never raised returns at once instead of waiting.
WakeUpSignal::WakeUpSignal() : descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeUpSignal::~WakeUpSignal() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

void WakeUpSignal::Raise() {
    if (descriptor >= 0) {
        eventfd_write(descriptor, 1);
    }
}

void WakeUpSignal::Clear() {
    eventfd_t count = 0;
    if (descriptor >= 0) {
        eventfd_read(descriptor, &count);
    }
}
