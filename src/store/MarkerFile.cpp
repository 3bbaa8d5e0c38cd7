/*
 * Encodes a run's event markers into the marker-file layout and decodes them back with checks,
 * derives a marker file's path from a sample or recovery file's name, and replaces, removes or
 * reads the file on disk. Bytes and FromBytes apply the same rules: at most mostMarkers markers,
 * samples never decreasing, and every label passing IsStorableLabel. FromBytes reads through
 * FieldReader, which tracks a position in the bytes. Read bounds the file's size before handing
 * its bytes to FromBytes, and Write hands the result of Bytes to a ReplacementFile.
 */
#include "MarkerFile.h"

#include "FilePrimitives.h"
#include "RecoveryFile.h"
#include "model/Cp1250.h"
#include "model/LittleEndian.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <array>

namespace MarkerFile {

namespace {

constexpr std::string_view mark = "VZNA";
constexpr std::uint16_t version = 1;

void AppendUInt16(std::string& bytes, std::uint16_t value) {
    std::array<std::uint8_t, 2> field{};
    WriteUInt16LE(field.data(), value);
    bytes.append(reinterpret_cast<const char*>(field.data()), field.size());
}

void AppendUInt32(std::string& bytes, std::uint32_t value) {
    std::array<std::uint8_t, 4> field{};
    WriteInt32LE(field.data(), std::int32_t(value));
    bytes.append(reinterpret_cast<const char*>(field.data()), field.size());
}

// Reads the fields of a marker file one after another, never past its end.
class FieldReader {
public:
    explicit FieldReader(std::string_view fileBytes) : bytes(fileBytes) {}

    // Callers must check Has(count) before Take, UInt16, UInt32 or Byte, because Data's pointer is
    // read for count bytes without a bound; keeping at within the size also keeps this subtraction
    // from wrapping.
    bool Has(std::size_t count) const { return bytes.size() - at >= count; }
    bool AtEnd() const { return at == bytes.size(); }
    std::string_view Take(std::size_t count) {
        const std::string_view field = bytes.substr(at, count);
        at += count;
        return field;
    }
    std::uint16_t UInt16() { return ReadUInt16LE(Data(2)); }
    std::uint32_t UInt32() { return std::uint32_t(ReadInt32LE(Data(4))); }
    std::uint8_t Byte() { return *Data(1); }

private:
    const std::uint8_t* Data(std::size_t count) {
        return reinterpret_cast<const std::uint8_t*>(Take(count).data());
    }

    std::string_view bytes;
    std::size_t at = 0;
};

} // namespace

bool IsStorableLabel(const QString& label) {
    // The length is counted in encoded bytes, the unit the length byte records, and the encoding
    // must succeed before that count means anything.
    const auto encoded = Cp1250::Encode(label);
    return encoded && encoded->size() <= longestLabel &&
           std::all_of(label.begin(), label.end(), Cp1250::IsTypeable);
}

std::optional<std::string> Bytes(const EventMarkers& markers) {
    // Capping the count at mostMarkers keeps it within the 2-byte count field.
    if (markers.size() > mostMarkers) {
        return std::nullopt;
    }
    std::string bytes(mark);
    AppendUInt16(bytes, version);
    AppendUInt16(bytes, std::uint16_t(markers.size()));
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const EventMarker& marker = markers[i];
        // Equal samples in a row are allowed; only a sample below its predecessor is refused,
        // which is the same rule FromBytes applies.
        if ((i > 0 && marker.sample < markers[i - 1].sample) || !IsStorableLabel(marker.label)) {
            return std::nullopt;
        }
        // IsStorableLabel has just encoded this label successfully, so the optional holds a value.
        const std::string label = *Cp1250::Encode(marker.label);
        AppendUInt32(bytes, marker.sample);
        bytes.push_back(char(label.size()));
        bytes.append(label);
    }
    return bytes;
}

std::optional<EventMarkers> FromBytes(std::string_view bytes, std::size_t samples) {
    FieldReader reader(bytes);
    if (!reader.Has(headerSize) || reader.Take(mark.size()) != mark || reader.UInt16() != version) {
        return std::nullopt;
    }
    const std::size_t count = reader.UInt16();
    if (count > mostMarkers) {
        return std::nullopt;
    }
    EventMarkers markers;
    markers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Four bytes of sample and one byte of length must remain before the reads below touch
        // them.
        if (!reader.Has(5)) {
            return std::nullopt;
        }
        const std::uint32_t sample = reader.UInt32();
        const std::size_t length = reader.Byte();
        // With samples of 0, any marker makes the file damaged, as no index is below 0.
        if (sample >= samples || (!markers.empty() && sample < markers.back().sample) ||
            length > longestLabel || !reader.Has(length)) {
            return std::nullopt;
        }
        const QString label = Cp1250::Decode(reader.Take(length));
        // A decoded label is held to the same rules as one being written.
        if (!IsStorableLabel(label)) {
            return std::nullopt;
        }
        markers.push_back({sample, label});
    }
    // Bytes after the last marker make the file damaged.
    if (!reader.AtEnd()) {
        return std::nullopt;
    }
    return markers;
}

std::string PathBeside(const std::string& sampleOrRecoveryPath) {
    const std::size_t slash = sampleOrRecoveryPath.rfind('/');
    const std::size_t dot = sampleOrRecoveryPath.rfind('.');
    // A dot counts only after the last slash: "d/3.mer" gives "d/3.zna", while "d.x/obnova" keeps
    // its whole name and becomes "d.x/obnova.zna".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? sampleOrRecoveryPath.substr(0, dot) : sampleOrRecoveryPath) +
           std::string(extension);
}

bool IsRecoveryMarkersName(std::string_view name) {
    // "obnova2.zna" is tested as "obnova2.per", so which names count here follows
    // RecoveryFile::IsName.
    return name.ends_with(extension) &&
           RecoveryFile::IsName(std::string(name.substr(0, name.size() - extension.size())) +
                                ".per");
}

Outcome Write(const std::string& path, const EventMarkers& markers) {
    const Failure cannotWrite{ErrorCode::CannotWriteToDisk};
    if (markers.empty()) {
        // A file that is already absent counts as removed.
        if (FileSystem::Exists(path) && !FileSystem::RemoveFile(path)) {
            return cannotWrite;
        }
        return {};
    }
    const auto bytes = Bytes(markers);
    if (!bytes) {
        return cannotWrite;
    }
    ReplacementFile file(path);
    if (!file.IsOpen() || file.Write(bytes->data(), bytes->size()) != bytes->size() ||
        !file.Commit()) {
        return cannotWrite;
    }
    return {};
}

Result<EventMarkers> Read(const std::string& path, std::size_t samples) {
    FileHandle file =
        FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        if (file.Failure() == OpenFailure::Missing) {
            return EventMarkers{};
        }
        return FailureToOpen(file.Failure());
    }
    const Failure damaged{ErrorCode::DatabaseAccess};
    // The size is checked before reading and again as bytes arrive, since the file can grow
    // between the two; the bound is 8 + 1000 × 35 = 35008 bytes.
    if (file.Size() > largestFile) {
        return damaged;
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    while (const std::size_t read = file.Read(chunk.data(), chunk.size())) {
        bytes.append(chunk.data(), read);
        if (bytes.size() > largestFile) {
            return damaged;
        }
    }
    auto markers = FromBytes(bytes, samples);
    if (!markers) {
        return damaged;
    }
    return std::move(*markers);
}

} // namespace MarkerFile
