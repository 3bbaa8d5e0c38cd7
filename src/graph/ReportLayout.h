#pragma once

#include "GraphScene.h"

#include <vector>

// Where the report puts things: which stretch of time each graph of the
// report shows, which page each of its parts lands on, and where a
// sample lands on a graph of the page. Plain geometry, without a painter.

// Which time the report's graphs cover: what the display shows, or every
// sample of the shown measurements, window after window.
enum class ReportSpan { VisibleWindow, WholeRun };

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

// The stretches of the report's graphs, one per graph, each one window
// long: the window the display shows, or every window from the earliest
// to the latest sample of the shown measurements. One window when nothing
// is shown.
std::vector<TimeStretch> ReportStretches(const GraphScene& scene, ReportSpan span,
                                         int zoomNumerator, int zoomDenominator);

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
