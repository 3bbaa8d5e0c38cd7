#include "CurveColoursFile.h"

#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"
#include "store/UsersFile.h"

#include <cstdint>

namespace {
constexpr std::size_t entrySize = 4;
constexpr std::size_t fileSize = entrySize * std::tuple_size_v<CurveColours>;

std::optional<std::string> ColoursPath(const UserRecord& doctor) {
    const auto directory = UserDirectoryPath(doctor);
    if (!directory) {
        return std::nullopt;
    }
    return *directory + "/barvy.per";
}
} // namespace

std::optional<CurveColours> ReadCurveColours(const UserRecord& doctor) {
    const auto path = ColoursPath(doctor);
    if (!path) {
        return std::nullopt;
    }
    FileHandle file =
        FileHandle::Open(*path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    std::array<std::uint8_t, fileSize + 1> bytes{};
    if (!file.IsOpen() || file.Read(bytes.data(), bytes.size()) != fileSize) {
        return std::nullopt;
    }
    CurveColours colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t* entry = bytes.data() + i * entrySize;
        colours[i] = QColor(entry[0], entry[1], entry[2]);
    }
    return colours;
}

bool WriteCurveColours(const UserRecord& doctor, const CurveColours& colours) {
    const auto path = ColoursPath(doctor);
    if (!path) {
        return false;
    }
    std::array<std::uint8_t, fileSize> bytes{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        std::uint8_t* entry = bytes.data() + i * entrySize;
        entry[0] = std::uint8_t(colours[i].red());
        entry[1] = std::uint8_t(colours[i].green());
        entry[2] = std::uint8_t(colours[i].blue());
    }
    ReplacementFile file(*path);
    return file.IsOpen() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Commit();
}
