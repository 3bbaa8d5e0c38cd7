#include "HighResolutionCounter.h"

#include <ctime>

// Turns CLOCK_MONOTONIC into one nanosecond count, so the rate is a fixed billion per second;
// SystemCounter hands out one instance, built on first use.
bool MonotonicCounter::ReadCount(std::uint64_t& count) const {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return false;
    }
    count = std::uint64_t(now.tv_sec) * 1'000'000'000u + std::uint64_t(now.tv_nsec);
    return true;
}

bool MonotonicCounter::ReadFrequency(std::uint64_t& countsPerSecond) const {
    countsPerSecond = 1'000'000'000u;
    return true;
}

const HighResolutionCounter& SystemCounter() {
    static const MonotonicCounter counter;
    return counter;
}
