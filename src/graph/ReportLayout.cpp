#include "ReportLayout.h"

#include "GraphScales.h"

#include <algorithm>

int WindowLength(int zoomNumerator, int zoomDenominator) {
    return std::max(1, graphWidth * zoomDenominator / std::max(1, zoomNumerator));
}

std::vector<TimeStretch> ReportStretches(const GraphScene& scene, ReportSpan span,
                                         int zoomNumerator, int zoomDenominator) {
    const int window = WindowLength(zoomNumerator, zoomDenominator);
    const int reference = ReferencePosition(scene);
    const std::vector<ShownMeasurement> shown = ShownMeasurements(scene);
    if (span == ReportSpan::VisibleWindow || shown.empty()) {
        return {{reference, reference + window}};
    }
    // Each measurement's samples on the reference measurement's time axis.
    int earliest = 0;
    int latest = 0;
    bool any = false;
    for (const ShownMeasurement& measurement : shown) {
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
    if (!any) {
        return {{reference, reference + window}};
    }
    std::vector<TimeStretch> stretches;
    // The last sample may stand on the end of a window: the line is drawn
    // to the first sample after a stretch, so it needs no window of its own.
    int from = earliest;
    do {
        stretches.push_back({from, from + window});
        from += window;
    } while (from < latest);
    return stretches;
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
