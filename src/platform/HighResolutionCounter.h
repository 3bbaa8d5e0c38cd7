#pragma once

#include <cstdint>

// A monotonic counter for short busy waits, and its rate. Either read may
// fail, where a system has no such counter.
class HighResolutionCounter {
public:
    virtual ~HighResolutionCounter() = default;
    virtual bool ReadCount(std::uint64_t& count) const = 0;
    virtual bool ReadFrequency(std::uint64_t& countsPerSecond) const = 0;
};

// The system's monotonic clock, counting nanoseconds.
class MonotonicCounter : public HighResolutionCounter {
public:
    bool ReadCount(std::uint64_t& count) const override;
    bool ReadFrequency(std::uint64_t& countsPerSecond) const override;
};

// The counter the program uses.
const HighResolutionCounter& SystemCounter();
