#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The clock a tick thread keeps its deadlines on, in nanoseconds.
class TickClock {
public:
    virtual ~TickClock() = default;

    virtual std::int64_t Now() const = 0;

    // Returns once the clock has reached the deadline, or earlier once stop
    // is set and WakeSleeper has been called.
    virtual void SleepUntil(std::int64_t deadline, const std::atomic<bool>& stop) = 0;

    // Makes a sleeper that is asked to stop return soon.
    virtual void WakeSleeper() = 0;
};

// The system's monotonic clock. A sleeper wakes by itself at its deadline,
// which with the program's short periods is soon enough for a stop.
class MonotonicTickClock : public TickClock {
public:
    std::int64_t Now() const override;
    void SleepUntil(std::int64_t deadline, const std::atomic<bool>& stop) override;
    void WakeSleeper() override {}
};

// The same monotonic clock for a thread with a long period: a stop wakes
// its sleeper at once. The sleeper waits on a condition variable, so a
// thread that must take no lock (the readout thread) does not use it.
class WakeableMonotonicClock : public TickClock {
public:
    std::int64_t Now() const override;
    void SleepUntil(std::int64_t deadline, const std::atomic<bool>& stop) override;
    void WakeSleeper() override;

private:
    std::mutex mutex;
    std::condition_variable woken;
};

// The clock the program's tick threads use.
TickClock& SystemTickClock();
