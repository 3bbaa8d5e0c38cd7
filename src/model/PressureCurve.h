#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The value part of a sample in its stored order: A, B, C, D, E, time.
using SampleWords = std::array<std::uint16_t, 6>;

// How much each of the channels A to E counts in a sample's average.
using AverageWeights = std::array<std::uint8_t, 5>;

// One sample of a curve: the five channel values A to E and the time index
// in 10 ms steps from the start of its run.
struct CurveSample {
    std::array<std::uint16_t, 5> values{};
    std::uint16_t time = 0;

    SampleWords Words() const;
    // The weighted mean of the five values, rounded up to a whole number;
    // 0 when every weight is 0.
    int Average(const AverageWeights& weights) const;
};

// A date and time as days since 30 December 1899, the time of day as the
// fraction.
using DayCount = double;

// One measurement curve: the samples in the order they were taken and the
// date and time the curve was started. A plain value: copies are
// independent, and reading never changes it.
class PressureCurve {
public:
    // Started now, in local time.
    PressureCurve();
    explicit PressureCurve(DayCount recordedAt);

    void Append(std::uint16_t time, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                std::uint16_t d, std::uint16_t e);
    // Makes room for `samples` samples in all, so that appending up to that
    // many never moves the samples already taken.
    void Reserve(std::size_t samples);

    std::size_t size() const { return samples.size(); }
    bool empty() const { return samples.empty(); }
    const CurveSample& operator[](std::size_t index) const { return samples[index]; }
    const CurveSample& at(std::size_t index) const { return samples.at(index); }
    const CurveSample& back() const { return samples.back(); }
    std::vector<CurveSample>::const_iterator begin() const { return samples.begin(); }
    std::vector<CurveSample>::const_iterator end() const { return samples.end(); }

    // The time index of the last sample; 0 for a curve without samples.
    int LastTime() const { return samples.empty() ? 0 : samples.back().time; }

    DayCount recorded = 0.0;

private:
    std::vector<CurveSample> samples;
};
