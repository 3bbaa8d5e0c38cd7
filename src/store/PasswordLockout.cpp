/*
 * Counts wrong passwords in a row and turns the count into a deadline on an injected monotonic
 * clock, which SecondsToWait measures against.
 */
#include "PasswordLockout.h"

#include "platform/Clock.h"

#include <algorithm>

namespace {
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
} // namespace

PasswordLockout::PasswordLockout(Clock clock) : now(std::move(clock)) {}

PasswordLockout::PasswordLockout() : PasswordLockout(&MonotonicNanoseconds) {}

std::int64_t PasswordLockout::SecondsToWait() const {
    const std::int64_t left = waitEnds - now();
    // Rounds up: 1.2 s left gives (1.2e9 + 999999999) / 1e9 = 2.
    return left <= 0 ? 0 : (left + nanosecondsPerSecond - 1) / nanosecondsPerSecond;
}

void PasswordLockout::Wrong() {
    ++wrongInARow;
    if (wrongInARow < freeTries) {
        return;
    }
    std::int64_t wait = firstWaitSeconds;
    // The third wrong in a row waits 30 s, the fourth 60, the fifth 120; the eighth's 960 is cut
    // to 900. The loop stops at the cap, so a long streak cannot overflow.
    for (int extra = wrongInARow - freeTries; extra > 0 && wait < longestWaitSeconds; --extra) {
        wait *= 2;
    }
    waitEnds = now() + std::min(wait, longestWaitSeconds) * nanosecondsPerSecond;
}

void PasswordLockout::Right() {
    wrongInARow = 0;
    waitEnds = 0;
}
