/*
 * Keeps the logins marked as due in one small file that is always read whole and rewritten whole.
 * IsDue only reads and searches it; SetDue takes the users file's lock, reads the list, adds or
 * drops one login and writes the full list back through a replacement file, so a reader sees the
 * old list or the new one.
 */
#include "PasswordChangeMarks.h"

#include "DataPaths.h"
#include "FilePrimitives.h"
#include "RecordFileLock.h"
#include "model/FixedText.h"
#include "model/LittleEndian.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <array>
#include <vector>

namespace PasswordChangeMarks {

namespace {

using Login = FixedText<9>;

constexpr std::array<std::uint8_t, 4> magic = {'V', 'S', 'K', 'H'};
constexpr std::int32_t version = 1;
// A header is the four magic bytes and the 32-bit version, 8 bytes before the first login field.
constexpr std::size_t headerSize = magic.size() + 4;
// More doctors than a clinic has; a longer file is damaged.
constexpr std::size_t mostMarks = 400;

Result<std::vector<std::string>> ReadMarks() {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!handle.IsOpen()) {
        if (handle.Failure() == OpenFailure::Missing) {
            // No file yet means nobody is marked, not a failure.
            return std::vector<std::string>{};
        }
        return FailureToOpen(handle.Failure());
    }
    // One byte more than the largest valid file, so a read that fills the buffer shows the file
    // holds more than mostMarks logins.
    std::vector<std::uint8_t> bytes(headerSize + Login::width * mostMarks + 1);
    const std::size_t read = handle.Read(bytes.data(), bytes.size());
    // Rejects a file shorter than its header, longer than allowed, ending in a partial field, or
    // with another magic or version; each is reported as DatabaseAccess.
    if (read < headerSize || read >= bytes.size() || (read - headerSize) % Login::width != 0 ||
        !std::equal(magic.begin(), magic.end(), bytes.begin()) ||
        ReadInt32LE(bytes.data() + magic.size()) != version) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    std::vector<std::string> logins;
    for (std::size_t at = headerSize; at < read; at += Login::width) {
        Login login;
        login.ReadField(bytes.data() + at);
        logins.emplace_back(login.View());
    }
    return logins;
}

Outcome WriteMarks(const std::vector<std::string>& logins) {
    std::vector<std::uint8_t> bytes(headerSize + Login::width * logins.size());
    std::copy(magic.begin(), magic.end(), bytes.begin());
    WriteInt32LE(bytes.data() + magic.size(), version);
    for (std::size_t i = 0; i < logins.size(); ++i) {
        Login(logins[i]).WriteField(bytes.data() + headerSize + i * Login::width);
    }
    ReplacementFile out(file);
    if (!out.IsOpen() || out.Write(bytes.data(), bytes.size()) != bytes.size() || !out.Commit()) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

} // namespace

Result<bool> IsDue(std::string_view login) {
    const Result<std::vector<std::string>> marks = ReadMarks();
    if (!marks.HasValue()) {
        // A read failure answers false, so a doctor is not forced to change his password because
        // the file could not be read.
        return {false, marks.Failures()};
    }
    const auto& logins = marks.Value();
    return std::find(logins.begin(), logins.end(), login) != logins.end();
}

Outcome SetDue(std::string_view login, bool due) {
    // The lock spans read, change and write, so two SetDue calls cannot each write a list missing
    // the other's change.
    const RecordFileLock lock(DataPaths::usersFile);
    if (Outcome taken = lock.Taken(); taken.Failed()) {
        return taken;
    }
    Result<std::vector<std::string>> marks = ReadMarks();
    // A damaged file is replaced: it names nobody that can be trusted.
    std::vector<std::string> logins =
        marks.HasValue() ? std::move(marks.Value()) : std::vector<std::string>{};
    const auto found = std::find(logins.begin(), logins.end(), login);
    if (due == (found != logins.end())) {
        // Already as wanted: nothing is written, unless reading failed, in which case the list,
        // now empty, is written to replace the file.
        return marks.HasValue() ? Outcome{} : WriteMarks(logins);
    }
    if (due) {
        // A login is only added when not found, so the list never holds it twice.
        logins.emplace_back(login);
    } else {
        logins.erase(found);
    }
    return WriteMarks(logins);
}

} // namespace PasswordChangeMarks
