#pragma once

#include <cstdint>
#include <functional>

// Slows down guessing a password: after three wrong passwords in a row the
// next try waits 30 seconds, and every further wrong one doubles the wait,
// up to 15 minutes. A right password clears the count. The count lives in
// memory for the program's run: the guesser at the PC has the program, and
// each try costs the key derivation's time besides.
class PasswordLockout {
public:
    // Nanoseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    static constexpr int freeTries = 3;
    static constexpr std::int64_t firstWaitSeconds = 30;
    static constexpr std::int64_t longestWaitSeconds = 15 * 60;

    explicit PasswordLockout(Clock clock);
    PasswordLockout();

    // Whole seconds, rounded up, until the next try may be judged; 0 when
    // it may be now.
    std::int64_t SecondsToWait() const;

    void Wrong();
    void Right();

private:
    Clock now;
    int wrongInARow = 0;
    std::int64_t waitEnds = 0;
};
