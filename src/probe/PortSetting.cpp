/*
 * Loads and saves the probe's port name in the settings file. Reading accepts only an exact match
 * with one of the four known names and otherwise gives the none value. Writing opens the file
 * exclusively, truncates it and rewrites it in place, and deletes the file when the write falls
 * short.
 */
#include "PortSetting.h"

#include "model/AppState.h"
#include "model/ReportError.h"
#include "platform/FileHandle.h"

#include <array>
#include <filesystem>

namespace PortSetting {

namespace {

// One byte more than a COM name, so "COM1" followed by anything no longer compares equal to it.
constexpr std::size_t longestName = 5;
constexpr std::array<std::string_view, 4> portNames = {"COM1", "COM2", "COM3", "COM4"};

} // namespace

void ReadPortSetting(AppState& state) {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!handle.IsOpen()) {
        state.run.portName.Set(noPort);
        return;
    }
    std::array<char, longestName> bytes{};
    const std::size_t count = handle.Read(bytes.data(), bytes.size());
    const std::string_view name(bytes.data(), count);
    // The name is set to none first, so content matching no name reads as no port. This includes a
    // file holding the none value itself.
    state.run.portName.Set(noPort);
    for (const std::string_view port : portNames) {
        if (name == port) {
            state.run.portName.Set(port);
        }
    }
}

void WritePortSetting(const AppState& state) {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing,
                         FileHandle::Sharing::Exclusive);
    // Truncating to zero removes an older, longer name before the new bytes are written.
    if (!handle.IsOpen() || !handle.Truncate(0)) {
        ReportError(ErrorCode::CannotWriteToDisk);
        return;
    }
    const std::string_view name = state.run.portName.View();
    const std::size_t written = handle.Write(name.data(), name.size());
    handle.Close();
    if (written < name.size()) {
        std::error_code ignored;
        // Removing the partial file makes the next read fall back to no port rather than find a
        // cut-off name. The error_code overload keeps a failed removal from throwing.
        std::filesystem::remove(file, ignored);
        ReportError(ErrorCode::CannotWriteToDisk);
    }
}

} // namespace PortSetting
