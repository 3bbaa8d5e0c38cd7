#include "PressureCurve.h"

#include "platform/Clock.h"

PressureCurve::PressureCurve() : PressureCurve(LocalDateTimeNow()) {}

PressureCurve::PressureCurve(DayCount recordedAt) : recorded(recordedAt) {
    head = cursor = tail = new CurveSample;
}

PressureCurve::~PressureCurve() {
    while (head != nullptr) {
        CurveSample* following = head->next;
        delete head;
        head = following;
    }
}

void PressureCurve::Append(std::uint16_t time, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                           std::uint16_t d, std::uint16_t e) {
    auto* end = new CurveSample;
    tail->values = {a, b, c, d, e};
    tail->time = time;
    tail->next = end;
    tail = end;
}

void PressureCurve::Rewind() {
    cursor = head;
}

bool PressureCurve::Next() {
    if (cursor == tail) {
        return false;
    }
    cursor = cursor->next;
    return cursor != tail;
}

int PressureCurve::Value(int channel) const {
    if (cursor == tail || channel < 1 || channel > 5) {
        return 0;
    }
    return cursor->values[std::size_t(channel - 1)];
}

int PressureCurve::Time() const {
    return cursor == tail ? 0 : cursor->time;
}

int PressureCurve::LastTime() const {
    const CurveSample* last = nullptr;
    for (const CurveSample* node = head; node != tail; node = node->next) {
        last = node;
    }
    return last == nullptr ? 0 : last->time;
}

int PressureCurve::Average(std::uint8_t wA, std::uint8_t wB, std::uint8_t wC, std::uint8_t wD,
                           std::uint8_t wE) const {
    if (cursor == tail) {
        return 0;
    }
    const std::array<std::uint32_t, 5> weights = {wA, wB, wC, wD, wE};
    std::uint32_t weightSum = 0;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        weightSum += weights[i];
        sum += weights[i] * cursor->values[i];
    }
    if (weightSum == 0) {
        return 0;
    }
    return int((sum + weightSum - 1) / weightSum);
}

SampleWords PressureCurve::Current() const {
    if (cursor == tail) {
        return {};
    }
    const auto& v = cursor->values;
    return {v[0], v[1], v[2], v[3], v[4], cursor->time};
}
