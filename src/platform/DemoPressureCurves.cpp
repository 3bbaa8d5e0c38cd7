/*
 * Generates five synthetic pressure channels from a time in nanoseconds, adding per-channel
 * offsets and sine waves to a shared beat pulse and xorshift noise, then rounding each into a
 * byte. The noise state lives in the object, so each call advances it and two calls at the same
 * time give different noise.
 */
#include "DemoPressureCurves.h"

#include "Clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct ChannelShape {
    double restingOffset;
    double waveAmplitude;
    double wavePeriodSeconds;
    double pulseAmplitude;
};

// One row per channel, in channel order: resting offset, wave amplitude, wave period in seconds
// and pulse amplitude.
constexpr std::array<ChannelShape, 5> shapes = {{
    {40.0, 12.0, 7.0, 18.0},
    {75.0, 20.0, 11.0, 10.0},
    {110.0, 9.0, 5.0, 25.0},
    {150.0, 30.0, 17.0, 6.0},
    {190.0, 15.0, 9.0, 14.0},
}};

constexpr double pulsePeriodSeconds = 0.85;
constexpr double noiseAmplitude = 2.0;

} // namespace

ProbeValues DemoPressureCurves::At(std::int64_t nanoseconds) {
    const double t = double(nanoseconds) / 1e9;
    // A short, sharp rise and slower fall once per beat.
    const double beatPhase = std::fmod(t, pulsePeriodSeconds) / pulsePeriodSeconds;
    // The first 15% of each beat rises along a quarter sine from 0 to 1, the rest decays
    // exponentially; at phase 0.5 the pulse is exp(-2.1), about 0.12.
    const double pulse = beatPhase < 0.15 ? std::sin(beatPhase / 0.15 * std::numbers::pi / 2)
                                          : std::exp(-(beatPhase - 0.15) * 6.0);
    ProbeValues values{};
    for (std::size_t channel = 0; channel < shapes.size(); ++channel) {
        const ChannelShape& shape = shapes[channel];
        // xorshift: cheap noise that never repeats within a run.
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        // noiseState % 1001 lies in 0 to 1000; dividing by 500 and subtracting 1 gives -1 to 1,
        // scaled to plus or minus 2.
        const double noise = (double(noiseState % 1001) / 500.0 - 1.0) * noiseAmplitude;
        const double wave =
            shape.waveAmplitude * std::sin(2 * std::numbers::pi * t / shape.wavePeriodSeconds);
        const double value = shape.restingOffset + wave + shape.pulseAmplitude * pulse + noise;
        // Rounded, then clamped into a byte: a value of 260.4 becomes 255, one of -3 becomes 0.
        values[channel] = std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
    }
    return values;
}

ProbeValues DemoPressureCurves::Now() {
    return At(MonotonicNanoseconds());
}
