#pragma once

#include <array>
#include <cstdint>

// One node of a curve: the five channel values A to E and the time index
// in 10 ms steps. The end node of a curve holds no sample.
struct TGrafSample {
    std::array<std::uint16_t, 5> values{};
    std::uint16_t time = 0;
    TGrafSample* next = nullptr;
};

// The value part of a sample in its stored order: A, B, C, D, E, time.
using TGrafWords = std::array<std::uint16_t, 6>;

// A date and time as days since 30 December 1899, the time of day as the
// fraction.
using TDateTime = double;

// One measurement curve: the samples in the order they were taken, a read
// cursor and the date and time the curve was started.
class TGraf {
public:
    TGraf();
    explicit TGraf(TDateTime recordedAt);
    ~TGraf();
    TGraf(const TGraf&) = delete;
    TGraf& operator=(const TGraf&) = delete;

    void Append(std::uint16_t time, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                std::uint16_t d, std::uint16_t e);
    void Rewind();
    bool Next();
    int Value(int channel) const;
    int Time() const;
    int LastTime() const;
    int Average(std::uint8_t wA, std::uint8_t wB, std::uint8_t wC, std::uint8_t wD,
                std::uint8_t wE) const;
    TGrafWords Current() const;

    bool Empty() const { return head == tail; }
    bool AtEnd() const { return cursor == tail; }

    TDateTime recorded = 0.0;

private:
    TGrafSample* head;
    TGrafSample* cursor;
    TGrafSample* tail;
};
