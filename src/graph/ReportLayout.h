#pragma once

#include "GraphScene.h"

#include <cstdint>
#include <optional>
#include <vector>

// Where the report puts things: which stretch of time each graph of the
// report shows, which page each of its parts lands on, and where a
// sample lands on a graph of the page. Plain geometry, without a painter.

// Which time the report's graphs cover: what the display shows, every
// sample of the shown measurements, or the time between the two cursors.
enum class ReportSpan : std::uint8_t { VisibleWindow, WholeRun, BetweenCursors };

// A stretch of the reference measurement's time indexes, `from` included,
// `to` not. The other measurement's times lie under them as its scroll
// position sets them (see MatchingTime).
struct TimeStretch {
    int from = 0;
    int to = 0;
};

// How many time indexes the display's width shows at this horizontal
// zoom; at least one.
int WindowLength(int zoomNumerator, int zoomDenominator);

// The time a span covers, `window` time indexes being what the display
// shows: that window; from the earliest to the latest sample of the shown
// measurements; or from one cursor to the other (`cursors`, earlier one
// first). The window when nothing is shown or fewer than two cursors
// stand.
TimeStretch SpanTimes(const GraphScene& scene, ReportSpan span, int window,
                      std::optional<TimeStretch> cursors);

// Stretches of `length` one after the other from the start of `times` on,
// until they reach its end; at least one.
std::vector<TimeStretch> CutIntoStretches(TimeStretch times, int length);

// The stretches of the report's graphs, one per graph, each one window
// long, covering the span's times (see SpanTimes).
std::vector<TimeStretch> ReportStretches(const GraphScene& scene, ReportSpan span,
                                         int zoomNumerator, int zoomDenominator,
                                         std::optional<TimeStretch> cursors = std::nullopt);

// Places parts of these heights one below the other on pages of this
// height: each part goes on the page where the one before it ended, or
// on the next page when it does not fit below it. A part higher than a
// page gets a page of its own. The page (from 0) of each part.
std::vector<int> PageOfEachPart(const std::vector<double>& heights, double pageHeight);

// A graph's rectangle on the page, in any unit, and the stretch it shows.
struct GraphFrame {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    TimeStretch stretch;

    // The horizontal place of a reference time index.
    double X(double time) const;
    // The vertical place of a value, scaled and scrolled as the display
    // shows it; outside the frame for a value the display does not show.
    double Y(int value, const GraphScene& scene) const;
};
