#pragma once

#include "model/UserRecord.h"

#include <cstddef>
#include <string>
#include <string_view>

class PressureCurve;

// A sample file holds a curve's samples in order, 12 bytes each: the values
// of channels A to E and the time index, each an unsigned 16-bit
// little-endian number. No header, no trailer: a curve without samples is
// an empty file.
namespace SampleFile {

inline constexpr std::size_t recordSize = 12;

// A run takes a sample every 10 ms for at most the longest time axis, and
// one more as it ends (99 s: 9,901 samples); a longer file is a damaged one.
inline constexpr std::size_t longestRunSamples = std::size_t(maximumTimeAxisSeconds) * 100 + 1;
inline constexpr std::size_t largestFile = longestRunSamples * recordSize;

std::string Bytes(const PressureCurve& curve);

// Appends the samples to the curve; false, with nothing appended, when the
// bytes are not a whole number of records.
bool AppendSamples(PressureCurve& curve, std::string_view bytes);

} // namespace SampleFile
