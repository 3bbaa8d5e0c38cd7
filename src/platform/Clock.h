#pragma once

#include <cstdint>

// Nanoseconds of the system's monotonic clock.
std::int64_t MonotonicNanoseconds();

// The local date and time as days since 30 December 1899, the time of day
// as the fraction.
double LocalDateTimeNow();
