#include "ReportLayout.h"

#include "GraphScales.h"

#include <algorithm>

int WindowLength(int zoomNumerator, int zoomDenominator) {
    return std::max(1, graphWidth * zoomDenominator / std::max(1, zoomNumerator));
}

TimeStretch SpanTimes(const GraphScene& scene, ReportSpan span, int window,
                      std::optional<TimeStretch> cursors) {
    const int reference = ReferencePosition(scene);
    const TimeStretch visible{reference, reference + window};
    if (span == ReportSpan::BetweenCursors) {
        return cursors ? *cursors : visible;
    }
    if (span == ReportSpan::VisibleWindow) {
        return visible;
    }
    // Each measurement's samples on the reference measurement's time axis.
    int earliest = 0;
    int latest = 0;
    bool any = false;
    for (const ShownMeasurement& measurement : ShownMeasurements(scene)) {
        if (measurement.samples.empty()) {
            continue;
        }
        const int shift = reference - measurement.position;
        const int first = measurement.samples[0].time + shift;
        const int last = measurement.samples.LastTime() + shift;
        earliest = any ? std::min(earliest, first) : first;
        latest = any ? std::max(latest, last) : last;
        any = true;
    }
    return any ? TimeStretch{earliest, latest} : visible;
}

std::vector<TimeStretch> CutIntoStretches(TimeStretch times, int length) {
    length = std::max(1, length);
    std::vector<TimeStretch> stretches;
    // The last sample may stand on the end of a stretch: the line is drawn
    // to the first sample after a stretch, so it needs no stretch of its own.
    int from = times.from;
    do {
        stretches.push_back({from, from + length});
        from += length;
    } while (from < times.to);
    return stretches;
}

std::vector<TimeStretch> ReportStretches(const GraphScene& scene, ReportSpan span,
                                         int zoomNumerator, int zoomDenominator,
                                         std::optional<TimeStretch> cursors) {
    const int window = WindowLength(zoomNumerator, zoomDenominator);
    return CutIntoStretches(SpanTimes(scene, span, window, cursors), window);
}

std::vector<int> PageOfEachPart(const std::vector<double>& heights, double pageHeight) {
    std::vector<int> pages;
    int page = 0;
    double used = 0;
    for (const double height : heights) {
        if (used > 0 && used + height > pageHeight) {
            ++page;
            used = 0;
        }
        pages.push_back(page);
        used += height;
    }
    return pages;
}

double GraphFrame::X(double time) const {
    return left + (time - stretch.from) * width / double(stretch.to - stretch.from);
}

double GraphFrame::Y(int value, const GraphScene& scene) const {
    // The display puts the value at row graphHeight - shifted * scaleY - 1;
    // the page takes the same place without cutting it to whole rows.
    const double shifted = double(value + scene.verticalPosition - scene.verticalMax);
    return top + height * (1.0 - shifted * double(scene.scaleY) / graphHeight);
}
