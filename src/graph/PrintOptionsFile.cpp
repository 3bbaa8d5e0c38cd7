/*
 * Reads and writes a doctor's print settings as a fixed 20-byte record through DoctorSettingFile.
 * Read turns the stored bytes into PrintOptions with FromBytes and gives the defaults when no
 * bytes are stored. Write checks the options, packs them with ToBytes and hands them on. Both
 * directions must keep the same byte offsets: 0 mark, 4 version, 6 curves, 7 span, 8 scale, 9 and
 * 13 the two fixed lengths, 17 grid, 18 orientation, 19 header.
 */
#include "PrintOptionsFile.h"

#include "model/LittleEndian.h"
#include "store/DoctorSettingFile.h"

#include <QString>

#include <array>
#include <optional>

namespace PrintOptionsFile {

namespace {

constexpr std::string_view mark = "VTSK";
constexpr std::uint16_t version = 1;
constexpr std::size_t fileSize = 20;

// The failure for a file that is present but cannot be read as settings; its message names the
// file and says the defaults apply.
Failure Damaged() {
    return {ErrorCode::DatabaseAccess,
            {},
            QStringLiteral("Soubor nastavení tisku (%1) je poškozený, platí výchozí nastavení.")
                .arg(QString::fromLatin1(fileName.data(), qsizetype(fileName.size())))};
}

std::optional<PrintOptions> FromBytes(const std::uint8_t* bytes, std::size_t size) {
    // Any size other than 20, a wrong mark or another version is rejected before a field is read,
    // so the fixed offsets below stay in range.
    if (size != fileSize ||
        std::string_view(reinterpret_cast<const char*>(bytes), mark.size()) != mark ||
        ReadUInt16LE(bytes + 4) != version) {
        return std::nullopt;
    }
    const std::uint8_t curves = bytes[6];
    const std::uint8_t grid = bytes[17];
    // Curve bits 6 and 7 must be clear and the grid exactly 0 or 1; span, scale, orientation and
    // header bits are cast unchecked here and left to IsValid below.
    if ((curves >> 6) != 0 || grid > 1) {
        return std::nullopt;
    }
    PrintOptions options;
    for (std::size_t curve = 0; curve < options.curves.size(); ++curve) {
        options.curves[curve] = ((curves >> curve) & 1) != 0;
    }
    options.span = ReportSpan(bytes[7]);
    options.scale = PrintScale(bytes[8]);
    options.millisecondsPerCentimetre = ReadInt32LE(bytes + 9);
    options.valuesPerCentimetre = ReadInt32LE(bytes + 13);
    options.orientation = PrintOrientation(bytes[18]);
    options.grid = grid == 1;
    options.headerFields = bytes[19];
    if (!options.IsValid()) {
        return std::nullopt;
    }
    return options;
}

std::array<std::uint8_t, fileSize> ToBytes(const PrintOptions& options) {
    // Zero-initialised, so unused curve bits 6 and 7 stay clear; e.g. channel A and the average
    // chosen give byte 6 = 1 | 32 = 33.
    std::array<std::uint8_t, fileSize> bytes{};
    std::copy(mark.begin(), mark.end(), bytes.begin());
    WriteUInt16LE(bytes.data() + 4, version);
    for (std::size_t curve = 0; curve < options.curves.size(); ++curve) {
        bytes[6] |= std::uint8_t(options.curves[curve] ? 1 << curve : 0);
    }
    bytes[7] = std::uint8_t(options.span);
    bytes[8] = std::uint8_t(options.scale);
    WriteInt32LE(bytes.data() + 9, options.millisecondsPerCentimetre);
    WriteInt32LE(bytes.data() + 13, options.valuesPerCentimetre);
    bytes[17] = options.grid ? 1 : 0;
    bytes[18] = std::uint8_t(options.orientation);
    bytes[19] = options.headerFields;
    return bytes;
}

} // namespace

Result<PrintOptions> Read(const UserRecord& doctor) {
    const Result<std::optional<std::string>> bytes =
        DoctorSettingFile::Read(doctor, fileName, fileSize);
    if (!bytes.HasValue()) {
        return {std::nullopt, bytes.Failures()};
    }
    // No stored bytes means no settings were saved: the defaults apply, with no failure.
    if (!bytes.Value()) {
        return PrintOptions{};
    }
    const std::string& read = *bytes.Value();
    const auto options = FromBytes(reinterpret_cast<const std::uint8_t*>(read.data()), read.size());
    // A wrong size, mark or version, or a field out of range, all read as damaged.
    if (!options) {
        return Damaged();
    }
    return *options;
}

Outcome Write(const UserRecord& doctor, const PrintOptions& options) {
    // Refusing invalid options here keeps every file this writes readable by FromBytes.
    if (!options.IsValid()) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    const std::array<std::uint8_t, fileSize> bytes = ToBytes(options);
    if (!DoctorSettingFile::Write(
            doctor, fileName,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

} // namespace PrintOptionsFile
