/*
 * Converts a curve to and from the bytes of a sample file. Bytes writes each sample's six words as
 * one 12-byte record, and AppendSamples reads such records back onto the end of a curve.
 */
#include "SampleFile.h"

#include "model/LittleEndian.h"
#include "model/PressureCurve.h"

#include <array>

namespace SampleFile {

std::string Bytes(const PressureCurve& curve) {
    std::string bytes;
    bytes.reserve(curve.size() * recordSize);
    for (const CurveSample& sample : curve) {
        const SampleWords words = sample.Words();
        std::array<std::uint8_t, recordSize> record{};
        for (std::size_t i = 0; i < words.size(); ++i) {
            WriteUInt16LE(record.data() + 2 * i, words[i]);
        }
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return bytes;
}

bool AppendSamples(PressureCurve& curve, std::string_view bytes) {
    // The size is checked before anything is appended, so a file cut inside a record leaves the
    // curve unchanged.
    if (bytes.size() % recordSize != 0) {
        return false;
    }
    curve.Reserve(curve.size() + bytes.size() / recordSize);
    for (std::size_t at = 0; at < bytes.size(); at += recordSize) {
        const auto* record = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        auto word = [&](std::size_t i) { return ReadUInt16LE(record + 2 * i); };
        // The time index is the last word of a record but the first argument to Append.
        curve.Append(word(5), word(0), word(1), word(2), word(3), word(4));
    }
    return true;
}

} // namespace SampleFile
