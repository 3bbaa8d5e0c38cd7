#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

// A moment of a run that the doctor marked while recording (the patient
// rests, squeezes, pushes, coughs): the index of the sample it fell on and
// the label it was given.
struct EventMarker {
    std::uint32_t sample = 0;
    QString label;

    friend bool operator==(const EventMarker&, const EventMarker&) = default;
};

// A run's markers in the order of their samples; markers on the same sample
// keep the order they were made in.
using EventMarkers = std::vector<EventMarker>;

inline void AddMarker(EventMarkers& markers, EventMarker marker) {
    const auto after = std::upper_bound(
        markers.begin(), markers.end(), marker.sample,
        [](std::uint32_t sample, const EventMarker& other) { return sample < other.sample; });
    markers.insert(after, std::move(marker));
}
