#include "CurveReading.h"

#include "model/PressureCurve.h"

#include <algorithm>

namespace {
SampleReading ReadCursor(const PressureCurve& curve, const AverageWeights& weights) {
    SampleReading reading;
    reading.time = curve.Time();
    for (int i = 0; i < curvesPerMeasurement; ++i) {
        reading.values[std::size_t(i)] = CurveValue(curve, i, weights);
    }
    return reading;
}
} // namespace

std::optional<SampleReading> ReadingAt(PressureCurve& curve, int time,
                                       const AverageWeights& weights) {
    std::optional<SampleReading> found;
    for (curve.Rewind(); !curve.AtEnd() && curve.Time() <= time; curve.Next()) {
        found = ReadCursor(curve, weights);
    }
    if (curve.AtEnd() && found && found->time != time) {
        // Past the last sample nothing is drawn, so nothing is read either.
        return std::nullopt;
    }
    return found;
}

std::optional<RangeReading> ReadingBetween(PressureCurve& curve, int from, int to,
                                           const AverageWeights& weights) {
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    RangeReading range;
    std::array<double, curvesPerMeasurement> sums{};
    for (curve.Rewind(); !curve.AtEnd(); curve.Next()) {
        if (curve.Time() < first || curve.Time() > last) {
            continue;
        }
        const SampleReading sample = ReadCursor(curve, weights);
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const int value = sample.values[i];
            RangeStatistics& statistics = range.curves[i];
            statistics.minimum = range.samples == 0 ? value : std::min(statistics.minimum, value);
            statistics.maximum = range.samples == 0 ? value : std::max(statistics.maximum, value);
            sums[i] += value;
        }
        ++range.samples;
    }
    if (range.samples == 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        range.curves[i].mean = sums[i] / range.samples;
    }
    return range;
}
