/*
 * Reads and writes the probe port kept in the shared settings file. Reading accepts only an exact
 * match of one of the four port names and gives noPort for anything else; writing empties the file
 * and stores the bare name.
 */
#include "PortSetting.h"

#include "platform/FileHandle.h"
#include "platform/FileSystem.h"

#include <array>

namespace PortSetting {

namespace {

// One byte more than a port name, so a name followed by other bytes is read longer and matches
// nothing: "COM1X" reads five bytes and gives noPort.
constexpr std::size_t longestName = 5;
constexpr std::array<std::string_view, 4> portNames = {"COM1", "COM2", "COM3", "COM4"};

} // namespace

std::string_view ReadPortSetting() {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!handle.IsOpen()) {
        return noPort;
    }
    std::array<char, longestName> bytes{};
    const std::size_t count = handle.Read(bytes.data(), bytes.size());
    const std::string_view name(bytes.data(), count);
    for (const std::string_view port : portNames) {
        if (name == port) {
            // Returns the constant's view, never name, whose bytes live in a local buffer that
            // ends with the call.
            return port;
        }
    }
    return noPort;
}

Outcome WritePortSetting(std::string_view portName) {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing,
                         FileHandle::Sharing::Exclusive);
    if (!handle.IsOpen() || !handle.Truncate(0)) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    const std::size_t written = handle.Write(portName.data(), portName.size());
    handle.Close();
    if (written < portName.size()) {
        // A partial name is removed, and a missing file reads as no port.
        FileSystem::RemoveFile(file);
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

} // namespace PortSetting
