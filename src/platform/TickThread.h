#pragma once

#include "TickClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

// A thread that calls a function at every multiple of a period after it
// was started, on absolute deadlines of its clock, so that the ticks do not
// drift. A tick that comes late is given at once and the next one keeps its
// own deadline. The function runs on this thread.
class TickThread {
public:
    // Tick n (from 0) is due n + 1 periods after the start.
    struct Tick {
        std::uint32_t index;
        std::int64_t due;
    };
    // Returns false when no further tick is wanted; the thread then only
    // keeps its deadlines until it is stopped.
    using TickFunction = std::function<bool(const Tick&)>;

    explicit TickThread(TickClock& clock = SystemTickClock());
    ~TickThread();
    TickThread(const TickThread&) = delete;
    TickThread& operator=(const TickThread&) = delete;

    // Starts ticking; a running thread is stopped first. atThreadStart runs
    // first on the new thread, before the first deadline. Returns a number
    // other than 0 that names this start, or 0 when no thread could be
    // started.
    std::uint32_t Start(std::chrono::nanoseconds period, TickFunction tick,
                        std::function<void()> atThreadStart = {});

    // Stops ticking and waits for the thread to end; no tick comes after
    // this returns.
    void Stop();

    bool Running() const { return thread.joinable(); }

private:
    void Run(std::int64_t start, std::chrono::nanoseconds period, const TickFunction& tick);

    TickClock& clock;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::uint32_t lastStart = 0;
};
