#pragma once

#include "model/EventMarker.h"
#include "model/Outcome.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A marker file holds the markers of one run beside its samples: "<n>.zna"
// beside a stored measurement's "<n>.mer", "obnova<k>.zna" beside the
// recovery file "obnova<k>.per" of a run not yet saved. A run without
// markers has no marker file. Little-endian, field by field:
//    0   4 bytes  the mark "VZNA"
//    4   2 bytes  the format's version, 1
//    6   2 bytes  the number of markers
//    8            each marker in the order of its sample: the sample's
//                 index (4 bytes), the label's length in bytes (1 byte) and
//                 the label in Windows-1250, as every text of the store
// Nothing follows the last marker.
namespace MarkerFile {

inline constexpr std::string_view extension = ".zna";
inline constexpr std::size_t headerSize = 8;
inline constexpr std::size_t mostMarkers = 1000;
inline constexpr std::size_t longestLabel = 30;
inline constexpr std::size_t largestFile = headerSize + mostMarkers * (5 + longestLabel);

// Whether a label can be stored: Windows-1250, typeable and not too long.
bool IsStorableLabel(const QString& label);

// The file's content; nothing when there are too many markers, they are
// out of order or a label cannot be stored.
std::optional<std::string> Bytes(const EventMarkers& markers);

// The markers of a run with `samples` samples; nothing when the bytes are
// not a marker file's whole or name a sample the run does not have.
std::optional<EventMarkers> FromBytes(std::string_view bytes, std::size_t samples);

// The marker file that goes with a sample or recovery file, by its name.
std::string PathBeside(const std::string& sampleOrRecoveryPath);

// Whether a file's name is that of a recovery file's markers, which the
// store keeps by its name alone as it keeps the recovery file.
bool IsRecoveryMarkersName(std::string_view name);

// Replaces the file whole, crash-safe, with these markers; with none the
// file is removed, so that no earlier run's markers are ever taken for
// these. Error 1 when it cannot be written (the file then keeps what it
// held).
Outcome Write(const std::string& path, const EventMarkers& markers);

// The markers of a run with `samples` samples: none when there is no file.
// Error 4 when the file is damaged, error 2 when it is there but cannot be
// read (error 4 for a link or anything but a file in its place).
Result<EventMarkers> Read(const std::string& path, std::size_t samples);

} // namespace MarkerFile
