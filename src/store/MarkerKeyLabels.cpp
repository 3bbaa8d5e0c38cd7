#include "MarkerKeyLabels.h"

#include "FilePrimitives.h"
#include "MarkerFile.h"
#include "UsersFile.h"
#include "model/Cp1250.h"
#include "model/LittleEndian.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

namespace MarkerKeyLabels {

namespace {

constexpr std::string_view mark = "VZNK";
constexpr std::uint16_t version = 1;
constexpr std::size_t headerSize = 6;
constexpr std::size_t largestFile = headerSize + keyCount * (1 + MarkerFile::longestLabel);

std::optional<std::string> PathOf(const UserRecord& doctor) {
    const auto directory = UserDirectoryPath(doctor);
    if (!directory) {
        return std::nullopt;
    }
    return *directory + "/" + std::string(fileName);
}

std::optional<Labels> FromBytes(std::string_view bytes) {
    if (bytes.size() < headerSize || bytes.substr(0, mark.size()) != mark ||
        ReadUInt16LE(reinterpret_cast<const std::uint8_t*>(bytes.data() + 4)) != version) {
        return std::nullopt;
    }
    Labels labels;
    std::size_t at = headerSize;
    for (QString& label : labels) {
        if (at >= bytes.size()) {
            return std::nullopt;
        }
        const std::size_t length = std::uint8_t(bytes[at++]);
        if (length > bytes.size() - at) {
            return std::nullopt;
        }
        label = Cp1250::Decode(bytes.substr(at, length));
        at += length;
        if (!MarkerFile::IsStorableLabel(label)) {
            return std::nullopt;
        }
    }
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
    const auto path = PathOf(doctor);
    if (!path) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    FileHandle file =
        FileHandle::Open(*path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        if (file.Failure() == OpenFailure::Missing) {
            return Defaults();
        }
        return FailureToOpen(file.Failure());
    }
    std::array<char, largestFile + 1> bytes{};
    const std::size_t read = file.Read(bytes.data(), bytes.size());
    const auto labels = FromBytes(std::string_view(bytes.data(), read));
    if (!labels) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    return *labels;
}

Outcome Write(const UserRecord& doctor, const Labels& labels) {
    const Failure cannotWrite{ErrorCode::CannotWriteToDisk};
    const auto path = PathOf(doctor);
    if (!path) {
        return cannotWrite;
    }
    std::string bytes(mark);
    std::array<std::uint8_t, 2> versionField{};
    WriteUInt16LE(versionField.data(), version);
    bytes.append(reinterpret_cast<const char*>(versionField.data()), versionField.size());
    for (const QString& label : labels) {
        if (!MarkerFile::IsStorableLabel(label)) {
            return cannotWrite;
        }
        const std::string encoded = *Cp1250::Encode(label);
        bytes.push_back(char(encoded.size()));
        bytes.append(encoded);
    }
    ReplacementFile file(*path);
    if (!file.IsOpen() || file.Write(bytes.data(), bytes.size()) != bytes.size() ||
        !file.Commit()) {
        return cannotWrite;
    }
    return {};
}

} // namespace MarkerKeyLabels
