/*
 * Reads a measurement's six curve values from its samples: at one time by stepping to the last
 * sample not after it, and over a range by one pass gathering minimum, maximum and sum per curve.
 * ReadingAt stops at the first sample later than the time, so it depends on samples being in time
 * order; ReadingBetween scans them all.
 */
#include "CurveReading.h"

#include <algorithm>

namespace {
SampleReading ReadSample(const CurveSample& sample, const AverageWeights& weights) {
    SampleReading reading;
    reading.time = sample.time;
    for (int i = 0; i < curvesPerMeasurement; ++i) {
        reading.values[std::size_t(i)] = CurveValue(sample, i, weights);
    }
    return reading;
}
} // namespace

std::optional<SampleReading> ReadingAt(const PressureCurve& curve, int time,
                                       const AverageWeights& weights) {
    std::optional<SampleReading> found;
    std::size_t index = 0;
    // e.g. samples at 10, 20 and 30 with time 25: the loop reads 10 and 20, stops at 30 and
    // returns 20; a time before the first sample finds nothing.
    for (; index < curve.size() && curve[index].time <= time; ++index) {
        found = ReadSample(curve[index], weights);
    }
    // Only when every sample was read and the last one is earlier than the time; e.g. samples up
    // to 30 and time 35 give nothing, while time 30 still reads the last sample.
    if (index == curve.size() && found && found->time != time) {
        // Past the last sample nothing is drawn, so nothing is read either.
        return std::nullopt;
    }
    return found;
}

std::optional<RangeReading> ReadingBetween(const PressureCurve& curve, int from, int to,
                                           const AverageWeights& weights) {
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    RangeReading range;
    std::array<double, curvesPerMeasurement> sums{};
    for (const CurveSample& taken : curve) {
        if (taken.time < first || taken.time > last) {
            continue;
        }
        const int time = taken.time;
        // samples == 0 marks the first sample in range, which seeds the times, minimum and
        // maximum.
        range.firstTime = range.samples == 0 ? time : std::min(range.firstTime, time);
        range.lastTime = range.samples == 0 ? time : std::max(range.lastTime, time);
        const SampleReading sample = ReadSample(taken, weights);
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
        // The sums are doubles, so the mean keeps its fraction, e.g. values 3 and 4 give 3.5.
        range.curves[i].mean = sums[i] / range.samples;
    }
    return range;
}
