/*
 * Implements two clocks on the monotonic clock. One sleeps with clock_nanosleep and ignores stop.
 * The other waits on a condition variable that WakeSleeper notifies.
 */
#include "TickClock.h"

#include "Clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

std::int64_t MonotonicTickClock::Now() const {
    return MonotonicNanoseconds();
}

void MonotonicTickClock::SleepUntil(std::int64_t deadline, const std::atomic<bool>&) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    // 2'500'000'000 ns becomes {2 s, 500'000'000 ns}.
    const timespec due{time_t(deadline / perSecond), long(deadline % perSecond)};
    // The deadline is absolute, so resuming after a signal does not lengthen the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

std::int64_t WakeableMonotonicClock::Now() const {
    return MonotonicNanoseconds();
}

// The steady clock is the same monotonic clock, so the deadline holds.
void WakeableMonotonicClock::SleepUntil(std::int64_t deadline, const std::atomic<bool>& stop) {
    const std::chrono::steady_clock::time_point due{std::chrono::nanoseconds(deadline)};
    std::unique_lock lock(mutex);
    woken.wait_until(lock, due, [&] { return stop.load() || Now() >= deadline; });
}

void WakeableMonotonicClock::WakeSleeper() {
    // Holding the mutex means a sleeper either still checks stop or is already waiting and
    // receives this notify.
    const std::lock_guard lock(mutex);
    woken.notify_all();
}

TickClock& SystemTickClock() {
    static MonotonicTickClock clock;
    return clock;
}
