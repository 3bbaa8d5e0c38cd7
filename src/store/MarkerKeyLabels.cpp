/*
 * Reads and writes the doctor's nine marker-key labels as a small setting file, handing the bytes
 * to DoctorSettingFile and holding every label to MarkerFile::IsStorableLabel in both directions.
 * FromBytes expects one length byte and one label per key after the header, and nothing after the
 * ninth. Read falls back to Defaults when no file exists. Write builds the same layout and refuses
 * the whole set if one label fails.
 */
#include "MarkerKeyLabels.h"

#include "DoctorSettingFile.h"
#include "MarkerFile.h"
#include "model/Cp1250.h"
#include "model/LittleEndian.h"

namespace MarkerKeyLabels {

namespace {

constexpr std::string_view mark = "VZNK";
constexpr std::uint16_t version = 1;
constexpr std::size_t headerSize = 6;
// 6 + 9 × (1 + 30) = 285 bytes, with every label at its longest.
constexpr std::size_t largestFile = headerSize + keyCount * (1 + MarkerFile::longestLabel);

std::optional<Labels> FromBytes(std::string_view bytes) {
    if (bytes.size() < headerSize || bytes.substr(0, mark.size()) != mark ||
        ReadUInt16LE(reinterpret_cast<const std::uint8_t*>(bytes.data() + 4)) != version) {
        return std::nullopt;
    }
    Labels labels;
    std::size_t at = headerSize;
    for (QString& label : labels) {
        // A file that ends before all nine lengths have been read is damaged.
        if (at >= bytes.size()) {
            return std::nullopt;
        }
        const std::size_t length = std::uint8_t(bytes[at++]);
        // All of the label's bytes must be present; a length that reaches past the end marks the
        // file as damaged.
        if (length > bytes.size() - at) {
            return std::nullopt;
        }
        label = Cp1250::Decode(bytes.substr(at, length));
        at += length;
        if (!MarkerFile::IsStorableLabel(label)) {
            return std::nullopt;
        }
    }
    // Bytes after the ninth label make the file damaged.
    if (at != bytes.size()) {
        return std::nullopt;
    }
    return labels;
}

} // namespace

Labels Defaults() {
    return {QStringLiteral("klid"), QStringLiteral("stah"), QStringLiteral("tlačení"),
            QStringLiteral("kašel")};
}

Result<Labels> Read(const UserRecord& doctor) {
    const Result<std::optional<std::string>> bytes =
        DoctorSettingFile::Read(doctor, fileName, largestFile);
    if (!bytes.HasValue()) {
        return {std::nullopt, bytes.Failures()};
    }
    if (!bytes.Value()) {
        return Defaults();
    }
    const auto labels = FromBytes(*bytes.Value());
    if (!labels) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    return *labels;
}

Outcome Write(const UserRecord& doctor, const Labels& labels) {
    const Failure cannotWrite{ErrorCode::CannotWriteToDisk};
    std::string bytes(mark);
    std::array<std::uint8_t, 2> versionField{};
    WriteUInt16LE(versionField.data(), version);
    bytes.append(reinterpret_cast<const char*>(versionField.data()), versionField.size());
    for (const QString& label : labels) {
        // Labels are checked while the bytes are built in memory, so one bad label stops the write
        // before the file is touched.
        if (!MarkerFile::IsStorableLabel(label)) {
            return cannotWrite;
        }
        const std::string encoded = *Cp1250::Encode(label);
        bytes.push_back(char(encoded.size()));
        bytes.append(encoded);
    }
    if (!DoctorSettingFile::Write(doctor, fileName, bytes)) {
        return cannotWrite;
    }
    return {};
}

} // namespace MarkerKeyLabels
