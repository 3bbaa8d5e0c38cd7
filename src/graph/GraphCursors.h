#pragma once

#include <cstddef>
#include <optional>

// A phase of a measurement: from one of its markers to the next one, or to
// its last sample.
struct MarkedPhase {
    int measurement; // 0 for the first measurement, 1 for the second
    std::size_t marker;

    friend bool operator==(const MarkedPhase&, const MarkedPhase&) = default;
};

// The two cursors a doctor sets on the graph to measure between two
// points. Each stands on a sample of the reference measurement (the first
// one, or the second when there is no first), so it keeps its sample while
// the view is zoomed or scrolled; the other measurement is read where the
// cursor's line crosses it.
class GraphCursors {
public:
    // A plain click: the first sets cursor 1, the second cursor 2; once
    // both stand, it moves the nearer one (cursor 1 when they are equally
    // near), so that either can be moved alone.
    void Click(int time);
    // Shift+click: sets or moves cursor 2 once cursor 1 stands, otherwise
    // sets cursor 1.
    void SetSecond(int time);
    // A click on a marker's label: the cursors span the phase that the
    // marker begins, from `first` to `second`, until one of them moves.
    void SpanPhase(int first, int second, const MarkedPhase& phase);
    void Clear();

    std::optional<int> First() const { return first; }
    std::optional<int> Second() const { return second; }
    bool Any() const { return first.has_value(); }
    // The phase the cursors were set to span; nothing once either moved.
    std::optional<MarkedPhase> Phase() const { return phase; }

private:
    std::optional<int> first;
    std::optional<int> second;
    std::optional<MarkedPhase> phase;
};

// The time index of a measurement shown at display column `x` when its
// scroll bar stands at `position` and the horizontal zoom is
// numerator:denominator; computed from the whole ratio, so that every
// column of a sample at zoom-in gives that sample.
int TimeAtColumn(int x, int position, int zoomNumerator, int zoomDenominator);

// The same time in milliseconds, as the page's "X:" readout shows it for
// the reference measurement; the pointer tip shows the same sample's time
// for each measurement in seconds.
int MillisecondsAtColumn(int x, int position, int zoomNumerator, int zoomDenominator);

// The time in the other measurement that lies under the reference
// measurement's time `time`, the two scrolled to these positions.
inline int MatchingTime(int time, int referencePosition, int otherPosition) {
    return time - referencePosition + otherPosition;
}
