#pragma once

#include "EventMarker.h"
#include "PressureCurve.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What one channel did in one phase of a run.
struct ChannelFigures {
    double mean = 0.0;
    int minimum = 0;
    int maximum = 0;
    // When the maximum was first reached: the sample's time from the start
    // of the run, in milliseconds.
    std::int64_t maximumAtMs = 0;
    // From the second phase on: the maximum over the mean of the phase
    // before, and how long the channel stayed above half of that rise in
    // one stretch around its maximum, in milliseconds (0 when it never
    // rose).
    std::optional<double> rise;
    std::optional<std::int64_t> aboveHalfRiseMs;

    friend bool operator==(const ChannelFigures&, const ChannelFigures&) = default;
};

// A phase of a run: from a marker to the next one, or to the end of the
// run, with the figures of channels A to E. A phase whose marker shares its
// sample with the next one holds no sample and has no figures.
struct PhaseFigures {
    std::size_t firstSample = 0;
    std::size_t samples = 0;
    std::optional<std::array<ChannelFigures, 5>> channels;
};

// The phases of the curve that its markers, in the order of their samples,
// begin. Markers past the curve's last sample begin no phase.
std::vector<PhaseFigures> FiguresOfPhases(const PressureCurve& curve, const EventMarkers& markers);

// The time index where a phase ends: that of the sample of the next
// marker, or just after the last sample of the run.
int PhaseEndTime(const PressureCurve& curve, const PhaseFigures& phase);
