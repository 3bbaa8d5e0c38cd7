/*
 * Locates each doctor's setting files in his directory and reads or replaces them whole. Read
 * returns the raw bytes for the caller to check against its own size limit, and Write commits
 * through a ReplacementFile.
 */
#include "DoctorSettingFile.h"

#include "FilePrimitives.h"
#include "UsersFile.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

namespace DoctorSettingFile {

namespace {

std::optional<std::string> PathOf(const UserRecord& doctor, std::string_view name) {
    const auto directory = UserDirectoryPath(doctor);
    // A doctor with no directory path gives nullopt, which Read turns into DatabaseAccess and
    // Write into false.
    if (!directory) {
        return std::nullopt;
    }
    return *directory + "/" + std::string(name);
}

} // namespace

Result<std::optional<std::string>> Read(const UserRecord& doctor, std::string_view name,
                                        std::size_t largest) {
    const auto path = PathOf(doctor, name);
    if (!path) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    FileHandle file =
        FileHandle::Open(*path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        if (file.Failure() == OpenFailure::Missing) {
            // A missing file is a success with no value, which differs from an empty file, which
            // gives an empty string.
            return std::optional<std::string>();
        }
        return FailureToOpen(file.Failure());
    }
    // Reading largest + 1 bytes lets the caller see an over-long file. With largest 100, a
    // 150-byte file returns 101 bytes.
    std::string bytes(largest + 1, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return std::optional<std::string>(std::move(bytes));
}

bool Write(const UserRecord& doctor, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(doctor, name);
    if (!path) {
        return false;
    }
    ReplacementFile file(*path);
    // Commit runs only after every byte was written; a short write or an unopened file returns
    // false without it.
    return file.IsOpen() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Commit();
}

} // namespace DoctorSettingFile
