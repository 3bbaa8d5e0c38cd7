#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include <ctime>

// A thread that calls a function at every multiple of a period after it
// was started, on absolute deadlines of the monotonic clock, so that the ticks
// do not drift. A tick that comes late is given at once and the next one
// keeps its own deadline. The function runs on this thread.
class TickThread {
public:
    TickThread() = default;
    ~TickThread();
    TickThread(const TickThread&) = delete;
    TickThread& operator=(const TickThread&) = delete;

    // Starts ticking; a running thread is stopped first. Returns a number
    // other than 0 that names this start, or 0 when no thread could be
    // started.
    std::uint32_t Start(std::chrono::nanoseconds period, std::function<void()> tick);

    // Stops ticking and waits for the thread to end; no tick comes after
    // this returns.
    void Stop();

    bool Running() const { return thread.joinable(); }

private:
    void Run(timespec deadline, std::chrono::nanoseconds period, const std::function<void()>& tick);

    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::uint32_t lastStart = 0;
};
