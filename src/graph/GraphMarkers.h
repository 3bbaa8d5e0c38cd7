#pragma once

#include "GraphCursors.h"
#include "model/EventMarker.h"

#include <QPoint>

#include <cstddef>
#include <optional>
#include <vector>

class QImage;
struct GraphScene;

// A marker as the graph shows it: a line in the column of its sample, at
// its measurement's scroll position and the horizontal zoom, with its
// label on its measurement's label row (the first measurement's at the
// top, the second's below them).
struct GraphMarker {
    int measurement;    // 0 for the first measurement, 1 for the second
    std::size_t marker; // its place among its measurement's markers
    const EventMarker* event;
    int x;
};

// The markers of the measurements with a visible curve whose lines fall on
// the display (at or right of the measurement's scroll position, as its
// curve), the first measurement's before the second's.
std::vector<GraphMarker> MarkersOnDisplay(const GraphScene& scene);

// The marker whose label is at `point` on the display; of labels drawn
// over each other, the one drawn last.
std::optional<GraphMarker> MarkerWithLabelAt(const GraphScene& scene, QPoint point);

// Draws the markers on the display over the curves.
void DrawMarkers(QImage& image, const GraphScene& scene);

// Where the cursors stand when they span the phase: the reference times of
// its first sample and of the next marker's sample (or the measurement's
// last one). Nothing when the measurement is not shown or has no such
// marker.
struct PhaseSpan {
    int first;
    int second;
};
std::optional<PhaseSpan> SpanOfPhase(const GraphScene& scene, const MarkedPhase& phase);
