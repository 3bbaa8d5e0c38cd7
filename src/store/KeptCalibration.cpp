/*
 * Turns a doctor's calibration into the bytes of his kept-calibration file and back, and reads and
 * writes that file through DoctorSettingFile. Bytes lays down the header, offsets, moment and port
 * name in one order. FromBytes checks size, mark and version before reading the same fields from
 * the same positions, then applies IsStorable, so it accepts only what Write would have stored.
 * Read turns a missing file into an empty optional and rejected bytes into a DatabaseAccess
 * failure.
 */
#include "KeptCalibration.h"

#include "DoctorSettingFile.h"
#include "model/LittleEndian.h"

#include <QTimeZone>

namespace KeptCalibration {

namespace {

constexpr std::string_view mark = "VKAL";
constexpr std::uint16_t version = 1;
constexpr std::size_t headerSize = 6;
constexpr std::size_t offsetsSize = 5 * 4;
constexpr std::size_t momentSize = 8;
// The port's name fits the port setting's field of 8 bytes with its end.
constexpr std::size_t longestPortName = 7;
// 6 + 20 + 8 + 1 = 35 bytes, which is an empty port name after its length byte; the largest file
// is 42 bytes, with a seven-byte name.
constexpr std::size_t smallestFile = headerSize + offsetsSize + momentSize + 1;
constexpr std::size_t largestFile = smallestFile + longestPortName;

bool IsStorable(const Calibration& calibration) {
    for (const std::int32_t offset : calibration.offsets) {
        // Offsets are held as 32-bit values but kept only from 0 to 255, so -1 or 256 makes the
        // calibration unstorable.
        if (offset < 0 || offset > 255) {
            return false;
        }
    }
    return calibration.takenAt.isValid() && calibration.portName.size() <= longestPortName;
}

void AppendInt32(std::string& bytes, std::int32_t value) {
    std::array<std::uint8_t, 4> field{};
    WriteInt32LE(field.data(), value);
    bytes.append(reinterpret_cast<const char*>(field.data()), field.size());
}

const std::uint8_t* At(std::string_view bytes, std::size_t offset) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data() + offset);
}

} // namespace

std::string Bytes(const Calibration& calibration) {
    std::string bytes(mark);
    std::array<std::uint8_t, 2> versionField{};
    WriteUInt16LE(versionField.data(), version);
    bytes.append(reinterpret_cast<const char*>(versionField.data()), versionField.size());
    for (const std::int32_t offset : calibration.offsets) {
        AppendInt32(bytes, offset);
    }
    // The 64-bit moment as its low and then its high 32 bits.
    const auto seconds = std::uint64_t(calibration.takenAt.toSecsSinceEpoch());
    // A time before 1970 wraps in the cast to 64 unsigned bits; FromBytes rejoins the halves and
    // casts back to qint64, which gives the same negative count.
    AppendInt32(bytes, std::int32_t(std::uint32_t(seconds)));
    AppendInt32(bytes, std::int32_t(std::uint32_t(seconds >> 32)));
    bytes.push_back(char(calibration.portName.size()));
    bytes.append(calibration.portName);
    return bytes;
}

std::optional<Calibration> FromBytes(std::string_view bytes) {
    // The size window comes first, so every fixed-position read below, including the version at 4,
    // lies inside bytes.
    if (bytes.size() < smallestFile || bytes.size() > largestFile ||
        bytes.substr(0, mark.size()) != mark || ReadUInt16LE(At(bytes, 4)) != version) {
        return std::nullopt;
    }
    Calibration calibration;
    std::size_t at = headerSize;
    for (std::int32_t& offset : calibration.offsets) {
        offset = ReadInt32LE(At(bytes, at));
        at += 4;
    }
    // Each half goes through uint32 so that its sign does not spread into the 64-bit join.
    const std::uint64_t low = std::uint32_t(ReadInt32LE(At(bytes, at)));
    const std::uint64_t high = std::uint32_t(ReadInt32LE(At(bytes, at + 4)));
    at += momentSize;
    calibration.takenAt = QDateTime::fromSecsSinceEpoch(qint64(high << 32 | low), QTimeZone::utc());
    const std::size_t portLength = std::uint8_t(bytes[at++]);
    // The length byte must name exactly the bytes left: a 38-byte file has 3 bytes after position
    // 35, so only a length of 3 passes.
    if (portLength != bytes.size() - at) {
        return std::nullopt;
    }
    calibration.portName = std::string(bytes.substr(at));
    if (!IsStorable(calibration)) {
        return std::nullopt;
    }
    return calibration;
}

Result<std::optional<Calibration>> Read(const UserRecord& doctor) {
    const Result<std::optional<std::string>> bytes =
        DoctorSettingFile::Read(doctor, fileName, largestFile);
    if (!bytes.HasValue()) {
        return {std::nullopt, bytes.Failures()};
    }
    if (!bytes.Value()) {
        return std::optional<Calibration>();
    }
    auto calibration = FromBytes(*bytes.Value());
    if (!calibration) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    return std::optional<Calibration>(std::move(calibration));
}

Outcome Write(const UserRecord& doctor, const Calibration& calibration) {
    // IsStorable runs before anything is written, so a rejected calibration leaves the file as it
    // was.
    if (!IsStorable(calibration) ||
        !DoctorSettingFile::Write(doctor, fileName, Bytes(calibration))) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

} // namespace KeptCalibration
