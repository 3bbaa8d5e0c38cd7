#include "ReadProbe.h"

#include "probe/ProbePort.h"

namespace {

constexpr std::uint64_t settleMicroseconds = 20;
constexpr std::uint64_t clockHalfMicroseconds = 10;
constexpr int bitsPerChannel = 8;

// RTS to the group's level, then the 20 µs break strobe that starts the
// pass, each change followed by its settling time.
void StartPass(ProbePort& port, bool secondGroup, const HighResolutionCounter& counter) {
    port.SetRts(secondGroup);
    WaitMicroseconds(settleMicroseconds, counter);
    port.SetBreak(true);
    WaitMicroseconds(settleMicroseconds, counter);
    port.SetBreak(false);
    WaitMicroseconds(settleMicroseconds, counter);
}

void ClockPulse(ProbePort& port, const HighResolutionCounter& counter) {
    port.SetDtr(true);
    WaitMicroseconds(clockHalfMicroseconds, counter);
    port.SetDtr(false);
    WaitMicroseconds(clockHalfMicroseconds, counter);
}

} // namespace

ChannelValues ReadProbe(ProbePort& port, const HighResolutionCounter& counter) {
    // Pass 1: A on CTS, B on DSR, C on RI.
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    StartPass(port, false, counter);
    for (std::int32_t weight = 128, bit = 0; bit < bitsPerChannel; ++bit, weight /= 2) {
        if (port.GetCts()) {
            a += weight;
        }
        if (port.GetDsr()) {
            b += weight;
        }
        if (port.GetRing()) {
            c += weight;
        }
        ClockPulse(port, counter);
    }

    // Pass 2: D on CTS, E on DSR; RI carries nothing.
    std::int32_t d = 0;
    std::int32_t e = 0;
    StartPass(port, true, counter);
    for (std::int32_t weight = 128, bit = 0; bit < bitsPerChannel; ++bit, weight /= 2) {
        if (port.GetCts()) {
            d += weight;
        }
        if (port.GetDsr()) {
            e += weight;
        }
        ClockPulse(port, counter);
    }
    return {a, b, c, d, e};
}

void WaitMicroseconds(std::uint64_t microseconds, const HighResolutionCounter& counter) {
    std::uint64_t start = 0;
    if (!counter.ReadCount(start)) {
        return;
    }
    std::uint64_t frequency = 0;
    if (!counter.ReadFrequency(frequency)) {
        return;
    }
    const std::uint64_t target = start + (microseconds * frequency) / 1'000'000u + 1;
    std::uint64_t now = 0;
    while (counter.ReadCount(now) && now < target) {
    }
}
