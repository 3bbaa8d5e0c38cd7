/*
 * Moves the two cursors on clicks, keeps the marked phase only until a click moves a cursor, and
 * converts display columns to time indexes.
 */
#include "GraphCursors.h"

#include <cstdlib>

namespace {
constexpr int millisecondsPerSample = 10;
} // namespace

void GraphCursors::Click(int time) {
    phase.reset();
    if (!first) {
        first = time;
    } else if (!second) {
        second = time;
    } else if (std::abs(time - *second) < std::abs(time - *first)) {
        second = time;
    } else {
        first = time;
    }
}

void GraphCursors::SetSecond(int time) {
    phase.reset();
    if (first) {
        second = time;
    } else {
        first = time;
    }
}

void GraphCursors::SpanPhase(int firstTime, int secondTime, const MarkedPhase& spanned) {
    first = firstTime;
    second = secondTime;
    phase = spanned;
}

void GraphCursors::Clear() {
    phase.reset();
    first.reset();
    second.reset();
}

int TimeAtColumn(int x, int position, int zoomNumerator, int zoomDenominator) {
    // Multiplying before dividing makes zoom-in columns round down to the same sample: at zoom 4:1
    // and position 100, columns 0 to 3 give 100 and column 4 gives 101.
    return position + x * zoomDenominator / zoomNumerator;
}

int MillisecondsAtColumn(int x, int position, int zoomNumerator, int zoomDenominator) {
    // e.g. sample 101 gives 1010 ms.
    return TimeAtColumn(x, position, zoomNumerator, zoomDenominator) * millisecondsPerSample;
}
