#include "TickClock.h"

#include "Clock.h"

#include <cerrno>
#include <ctime>

std::int64_t MonotonicTickClock::Now() const {
    return MonotonicNanoseconds();
}

void MonotonicTickClock::SleepUntil(std::int64_t deadline, const std::atomic<bool>&) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    const timespec due{time_t(deadline / perSecond), long(deadline % perSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

TickClock& SystemTickClock() {
    static MonotonicTickClock clock;
    return clock;
}
