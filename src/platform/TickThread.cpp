/*
 * Runs a tick function on its own thread at absolute deadlines start + (n+1) periods. Start stops
 * any earlier thread, clears the stop flag and numbers each start that succeeds. Stop sets the
 * flag, wakes the clock's sleeper and joins.
 */
#include "TickThread.h"

#include <system_error>

TickThread::TickThread(TickClock& tickClock) : clock(tickClock) {}

TickThread::~TickThread() {
    Stop();
}

std::uint32_t TickThread::Start(std::chrono::nanoseconds period, TickFunction tick,
                                std::function<void()> atThreadStart) {
    Stop();
    // Otherwise the new thread would see the flag left by the Stop above and end at once.
    stopRequested = false;
    // The deadlines count from now, not from when the new thread first
    // runs, so a slow thread start does not shift every tick.
    const std::int64_t start = clock.Now();
    try {
        thread = std::thread([this, start, period, tick = std::move(tick),
                              atThreadStart = std::move(atThreadStart)] {
            if (atThreadStart) {
                atThreadStart();
            }
            Run(start, period, tick);
        });
    } catch (const std::system_error&) {
        // lastStart is left unchanged and the thread is not joinable, so Running reads false.
        return 0;
    }
    ++lastStart;
    // The count skips 0, which means failure: after 4294967295 the next start is 1.
    if (lastStart == 0) {
        lastStart = 1;
    }
    return lastStart;
}

void TickThread::Stop() {
    if (!thread.joinable()) {
        return;
    }
    stopRequested = true;
    clock.WakeSleeper();
    thread.join();
}

void TickThread::Run(std::int64_t start, std::chrono::nanoseconds period,
                     const TickFunction& tick) {
    std::int64_t due = start;
    bool ticking = true;
    for (std::uint32_t index = 0;; ++index) {
        // With a 10 ms period, tick 0 is due at start + 10 ms.
        due += period.count();
        clock.SleepUntil(due, stopRequested);
        // Checked after each sleep, so a stop during the wait ends the thread with no further
        // tick.
        if (stopRequested) {
            return;
        }
        if (ticking) {
            ticking = tick({index, due});
        }
    }
}
