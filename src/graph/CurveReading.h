#pragma once

#include "GraphScene.h"
#include "model/PressureCurve.h"

#include <array>
#include <optional>

// Reading values off a measurement: what it shows at one time index, and
// what it did between two of them. Times are the measurement's own time
// indexes (10 ms steps from the start of its run).

// The six values a measurement draws at one sample: channels A to E and
// the average, in the curve numbering of the graph (0 to 5).
struct SampleReading {
    int time = 0;
    std::array<int, curvesPerMeasurement> values{};
};

// The sample that stands at `time`: the last one taken at or before it.
// Nothing before the first sample or after the last one.
std::optional<SampleReading> ReadingAt(const PressureCurve& curve, int time,
                                       const AverageWeights& weights);

// One curve's values over the samples between two times.
struct RangeStatistics {
    int minimum = 0;
    int maximum = 0;
    double mean = 0.0;
};

struct RangeReading {
    int samples = 0;
    // The times of the first and the last sample read: a shorter span than
    // asked for where the measurement ends (or starts) between the two.
    int firstTime = 0;
    int lastTime = 0;
    std::array<RangeStatistics, curvesPerMeasurement> curves{};
};

// The statistics of every curve over the samples whose time lies from
// `from` to `to`, both included, in either order; nothing when no sample
// lies there.
std::optional<RangeReading> ReadingBetween(const PressureCurve& curve, int from, int to,
                                           const AverageWeights& weights);
