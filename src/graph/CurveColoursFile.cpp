/*
 * Converts between CurveColours and the raw bytes that DoctorSettingFile reads and writes for the
 * doctor, each colour taking a fixed four-byte slot.
 */
#include "CurveColoursFile.h"

#include "store/DoctorSettingFile.h"

#include <cstdint>
#include <string_view>

namespace {
constexpr std::size_t entrySize = 4;
constexpr std::size_t fileSize = entrySize * std::tuple_size_v<CurveColours>;
constexpr std::string_view fileName = "barvy.per";
} // namespace

std::optional<CurveColours> ReadCurveColours(const UserRecord& doctor) {
    const Result<std::optional<std::string>> read =
        DoctorSettingFile::Read(doctor, fileName, fileSize);
    if (!read.HasValue() || !read.Value() || read.Value()->size() != fileSize) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.Value()->data());
    CurveColours colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t* entry = bytes + i * entrySize;
        // The fourth byte is skipped and no alpha is stored, so colours come back opaque.
        colours[i] = QColor(entry[0], entry[1], entry[2]);
    }
    return colours;
}

bool WriteCurveColours(const UserRecord& doctor, const CurveColours& colours) {
    // Zero-initialised, so every entry's fourth byte is written as zero.
    std::array<std::uint8_t, fileSize> bytes{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Entry i starts at byte 4·i, e.g. curve 3 fills bytes 12 to 14.
        std::uint8_t* entry = bytes.data() + i * entrySize;
        entry[0] = std::uint8_t(colours[i].red());
        entry[1] = std::uint8_t(colours[i].green());
        entry[2] = std::uint8_t(colours[i].blue());
    }
    return DoctorSettingFile::Write(
        doctor, fileName,
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
