#include "TickThread.h"

#include <cerrno>
#include <ctime>
#include <system_error>

namespace {

void AddNanoseconds(timespec& time, std::int64_t nanoseconds) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    const std::int64_t total = std::int64_t(time.tv_nsec) + nanoseconds;
    time.tv_sec += time_t(total / perSecond);
    time.tv_nsec = long(total % perSecond);
}

} // namespace

TickThread::~TickThread() {
    Stop();
}

std::uint32_t TickThread::Start(std::chrono::nanoseconds period, std::function<void()> tick) {
    Stop();
    stopRequested = false;
    // The deadlines count from now, not from when the new thread first
    // runs, so a slow thread start does not shift every tick.
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    try {
        thread = std::thread(
            [this, start, period, tick = std::move(tick)] { Run(start, period, tick); });
    } catch (const std::system_error&) {
        return 0;
    }
    ++lastStart;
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
    thread.join();
}

void TickThread::Run(timespec deadline, std::chrono::nanoseconds period,
                     const std::function<void()>& tick) {
    for (;;) {
        AddNanoseconds(deadline, period.count());
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        if (stopRequested) {
            return;
        }
        tick();
    }
}
