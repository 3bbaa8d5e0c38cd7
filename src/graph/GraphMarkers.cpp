/*
 * Finds which measurement markers fall on the display, and from that list draws them and finds the
 * label under a point. It also turns a marked phase into the reference times of its first and last
 * sample, for the cursors to span.
 */
#include "GraphMarkers.h"

#include "GraphScales.h"
#include "GraphScene.h"
#include "widgets/MarkerLine.h"

#include <QImage>

std::vector<GraphMarker> MarkersOnDisplay(const GraphScene& scene) {
    std::vector<GraphMarker> onDisplay;
    for (const ShownMeasurement& shown : ShownMeasurements(scene)) {
        for (std::size_t m = 0; m < shown.markers.size(); ++m) {
            const EventMarker& marker = shown.markers[m];
            // Stops at the first marker whose sample lies past the measurement's end; later
            // markers of that measurement are not looked at.
            if (marker.sample >= shown.samples.size()) {
                break;
            }
            // Like the curve, from the first sample at the scroll position.
            const int time = shown.samples[marker.sample].time;
            const int x = PixelX(time, shown.position, scene.scaleX);
            // Markers left of the scroll position or beyond the graph's width are not on display.
            if (time >= shown.position && x < graphWidth) {
                onDisplay.push_back({shown.index, m, &marker, x});
            }
        }
    }
    return onDisplay;
}

std::optional<GraphMarker> MarkerWithLabelAt(const GraphScene& scene, QPoint point) {
    const std::vector<GraphMarker> markers = MarkersOnDisplay(scene);
    // Searched from the last marker, which DrawMarkers draws last and so on top, so overlapping
    // labels give the one that is visible.
    for (auto m = markers.rbegin(); m != markers.rend(); ++m) {
        if (MarkerLine::LabelRect(m->x, m->measurement, m->event->label).contains(point)) {
            return *m;
        }
    }
    return std::nullopt;
}

void DrawMarkers(QImage& image, const GraphScene& scene) {
    for (const GraphMarker& m : MarkersOnDisplay(scene)) {
        MarkerLine::Draw(image, m.x, m.measurement, m.event->label);
    }
}

std::optional<PhaseSpan> SpanOfPhase(const GraphScene& scene, const MarkedPhase& phase) {
    for (const ShownMeasurement& shown : ShownMeasurements(scene)) {
        // A marker index past this measurement's markers gives nothing.
        if (shown.index != phase.measurement || phase.marker >= shown.markers.size()) {
            continue;
        }
        const std::size_t samples = shown.samples.size();
        const std::size_t start = shown.markers[phase.marker].sample;
        if (start >= samples) {
            return std::nullopt;
        }
        const std::size_t next = phase.marker + 1;
        // The phase ends at the next marker's sample, capped at the last sample, or at the last
        // sample when this marker is the last; e.g. markers at 40 and 90 in 60 samples give 59.
        const std::size_t end = next < shown.markers.size()
                                    ? std::min<std::size_t>(shown.markers[next].sample, samples - 1)
                                    : samples - 1;
        const int reference = ReferencePosition(scene);
        // The measurement's own times as the reference measurement's.
        const auto referenceTime = [&](std::size_t sample) {
            // The reverse of the shift used for reading, e.g. sample time 450 with this
            // measurement at 250 and the reference at 100 gives 300.
            return MatchingTime(shown.samples[sample].time, shown.position, reference);
        };
        return PhaseSpan{referenceTime(start), referenceTime(end)};
    }
    return std::nullopt;
}
