#pragma once

#include <array>
#include <cstdint>

// One node of a curve: the five channel values A to E and the time index
// in 10 ms steps. The end node of a curve holds no sample.
struct CurveSample {
    std::array<std::uint16_t, 5> values{};
    std::uint16_t time = 0;
    CurveSample* next = nullptr;
};

// The value part of a sample in its stored order: A, B, C, D, E, time.
using SampleWords = std::array<std::uint16_t, 6>;

// A date and time as days since 30 December 1899, the time of day as the
// fraction.
using DayCount = double;

// One measurement curve: the samples in the order they were taken, a read
// cursor and the date and time the curve was started.
class PressureCurve {
public:
    PressureCurve();
    explicit PressureCurve(DayCount recordedAt);
    ~PressureCurve();
    PressureCurve(const PressureCurve&) = delete;
    PressureCurve& operator=(const PressureCurve&) = delete;

    void Append(std::uint16_t time, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                std::uint16_t d, std::uint16_t e);
    void Rewind();
    bool Next();
    int Value(int channel) const;
    int Time() const;
    int LastTime() const;
    int Average(std::uint8_t wA, std::uint8_t wB, std::uint8_t wC, std::uint8_t wD,
                std::uint8_t wE) const;
    SampleWords Current() const;

    bool Empty() const { return head == tail; }
    bool AtEnd() const { return cursor == tail; }

    DayCount recorded = 0.0;

private:
    CurveSample* head;
    CurveSample* cursor;
    CurveSample* tail;
};
