/*
 * Reads the monotonic and real-time system clocks, turning the real time into a local serial date.
 */
#include "Clock.h"

#include <ctime>

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double LocalDateTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Days from 30 December 1899 to 1 January 1970.
    constexpr double unixEpochAsDateTime = 25569.0;
    // tm_gmtoff moves UTC seconds to local time; noon UTC on 1 January 1970 at offset zero is
    // 43200 seconds, 0.5 days, giving 25569.5.
    const double localSeconds = double(now.tv_sec) + double(local.tm_gmtoff) + now.tv_nsec / 1e9;
    return unixEpochAsDateTime + localSeconds / 86400.0;
}
