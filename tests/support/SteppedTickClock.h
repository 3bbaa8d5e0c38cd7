#pragma once

#include "platform/TickClock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A clock for a tick thread that moves only when the test moves it, so that
// the ticks come exactly when the test says, however slow the machine. The
// test's thread stands for the interface thread: whatever it does between
// two moves takes no time on this clock.
class SteppedTickClock : public TickClock {
public:
    static constexpr std::int64_t millisecond = 1'000'000;

    std::int64_t Now() const override {
        std::lock_guard lock(mutex);
        return now;
    }

    void SleepUntil(std::int64_t deadline, const std::atomic<bool>& stop) override {
        std::unique_lock lock(mutex);
        sleeperDeadline = deadline;
        sleeping = true;
        ++sleeps;
        changed.notify_all();
        changed.wait(lock, [&] { return now >= deadline || stop; });
        sleeping = false;
    }

    void WakeSleeper() override {
        std::lock_guard lock(mutex);
        changed.notify_all();
    }

    // Moves the clock on by `step`, stopping at every deadline on the way
    // until the tick thread has done its tick and sleeps again: every tick
    // comes on time. Needs a started tick thread.
    void Advance(std::int64_t step) {
        std::unique_lock lock(mutex);
        const std::int64_t target = now + step;
        for (;;) {
            changed.wait(lock, [this] { return sleeping; });
            if (sleeperDeadline > target) {
                break;
            }
            now = sleeperDeadline;
            WaitForTheNextSleep(lock);
        }
        now = target;
    }

    // Moves the clock on by `step` at once, as if the machine had held the
    // tick thread back that long, and waits until it has given the ticks due
    // meanwhile, each late, and sleeps again.
    void Jump(std::int64_t step) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return sleeping; });
        now += step;
        while (sleeperDeadline <= now) {
            WaitForTheNextSleep(lock);
        }
    }

private:
    void WaitForTheNextSleep(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t before = sleeps;
        changed.notify_all();
        changed.wait(lock, [&] { return sleeping && sleeps != before; });
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::int64_t now = 0;
    std::int64_t sleeperDeadline = 0;
    bool sleeping = false;
    std::uint64_t sleeps = 0;
};
