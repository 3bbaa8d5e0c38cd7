/*
 * Keeps a curve as a singly linked list that ends in an empty sentinel node, which tail always
 * points to. Append fills the sentinel and adds a new one behind it, so head == tail means the
 * curve has no samples. Readers move a cursor from Rewind with Next, and every accessor returns
 * zero when the cursor is on the sentinel.
 */
#include "TGraf.h"

#include "platform/Clock.h"

TGraf::TGraf() : TGraf(LocalDateTimeNow()) {}

TGraf::TGraf(TDateTime recordedAt) : recorded(recordedAt) {
    // This first sentinel means every curve owns at least one node, which the destructor frees.
    head = cursor = tail = new TGrafSample;
}

TGraf::~TGraf() {
    while (head != nullptr) {
        TGrafSample* following = head->next;
        delete head;
        head = following;
    }
}

void TGraf::Append(std::uint16_t time, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                   std::uint16_t d, std::uint16_t e) {
    auto* end = new TGrafSample;
    tail->values = {a, b, c, d, e};
    tail->time = time;
    tail->next = end;
    tail = end;
}

void TGraf::Rewind() {
    cursor = head;
}

// Returns true only when the cursor lands on a sample, so a caller must read the first sample
// after Rewind before it steps.
bool TGraf::Next() {
    if (cursor == tail) {
        return false;
    }
    cursor = cursor->next;
    return cursor != tail;
}

int TGraf::Value(int channel) const {
    if (cursor == tail || channel < 1 || channel > 5) {
        return 0;
    }
    return cursor->values[std::size_t(channel - 1)];
}

int TGraf::Time() const {
    return cursor == tail ? 0 : cursor->time;
}

int TGraf::LastTime() const {
    const TGrafSample* last = nullptr;
    for (const TGrafSample* node = head; node != tail; node = node->next) {
        last = node;
    }
    return last == nullptr ? 0 : last->time;
}

int TGraf::Average(std::uint8_t wA, std::uint8_t wB, std::uint8_t wC, std::uint8_t wD,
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
    // Rounds up. For example, weights 1 and 1 with values 3 and 4 give a sum of 7 and a weightSum
    // of 2, so the result is (7+1)/2 = 4.
    return int((sum + weightSum - 1) / weightSum);
}

TGrafWords TGraf::Current() const {
    if (cursor == tail) {
        return {};
    }
    const auto& v = cursor->values;
    return {v[0], v[1], v[2], v[3], v[4], cursor->time};
}
