#include "ReadProbe.h"

#include "probe/ProbePort.h"

namespace {

constexpr std::uint64_t settleMicroseconds = 20;
constexpr std::uint64_t clockHalfMicroseconds = 10;
constexpr int bitsPerChannel = 8;

using Input = std::optional<bool> (ProbePort::*)();
// The inputs of pass 1 carry A, B and C; those of pass 2 D and E.
constexpr std::array<Input, 3> inputs = {&ProbePort::GetCts, &ProbePort::GetDsr,
                                         &ProbePort::GetRing};

// RTS to the group's level, then the 20 µs break strobe that starts the
// pass, each change followed by its settling time. False at the first
// line that could not be switched.
bool StartPass(ProbePort& port, bool secondGroup, const HighResolutionCounter& counter) {
    if (!port.SetRts(secondGroup)) {
        return false;
    }
    WaitMicroseconds(settleMicroseconds, counter);
    if (!port.SetBreak(true)) {
        return false;
    }
    WaitMicroseconds(settleMicroseconds, counter);
    if (!port.SetBreak(false)) {
        return false;
    }
    WaitMicroseconds(settleMicroseconds, counter);
    return true;
}

bool ClockPulse(ProbePort& port, const HighResolutionCounter& counter) {
    if (!port.SetDtr(true)) {
        return false;
    }
    WaitMicroseconds(clockHalfMicroseconds, counter);
    if (!port.SetDtr(false)) {
        return false;
    }
    WaitMicroseconds(clockHalfMicroseconds, counter);
    return true;
}

// One pass: the first `channels` inputs are read for each of the eight
// bits, most significant first, into values[first...]. False at the first
// failed call, with the values unfinished.
bool ReadPass(ProbePort& port, bool secondGroup, std::size_t channels, ChannelValues& values,
              std::size_t first, const HighResolutionCounter& counter) {
    if (!StartPass(port, secondGroup, counter)) {
        return false;
    }
    for (std::int32_t weight = 128, bit = 0; bit < bitsPerChannel; ++bit, weight /= 2) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const std::optional<bool> on = (port.*inputs[channel])();
            if (!on) {
                return false;
            }
            if (*on) {
                values[first + channel] += weight;
            }
        }
        if (!ClockPulse(port, counter)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<ChannelValues> ReadProbe(ProbePort& port, const HighResolutionCounter& counter) {
    ChannelValues values{};
    // Pass 1: A on CTS, B on DSR, C on RI. Pass 2: D on CTS, E on DSR; RI
    // carries nothing.
    if (!ReadPass(port, false, 3, values, 0, counter) ||
        !ReadPass(port, true, 2, values, 3, counter)) {
        return std::nullopt;
    }
    return values;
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
