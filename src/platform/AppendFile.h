#pragma once

#include "Directory.h"
#include "OpenFailure.h"
#include "OwnedDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>

// A file that is only ever added to, as a log: each Append writes its bytes
// in one call at the end of the file as it stands then, so that writers in
// other processes, also on other computers of a network folder, never
// write over each other. The file is made readable and writable by its
// owner only. Between Lock and Unlock the file's record lock (see
// Locks.md) keeps the other writers waiting, for a rotation that renames
// the file. No symbolic link is followed, and only a regular file opens.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(AppendFile&&) noexcept = default;
    AppendFile& operator=(AppendFile&&) noexcept = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // The file with this name in the held directory, made when missing.
    static AppendFile OpenIn(const Directory& directory, const std::string& name);

    bool IsOpen() const { return descriptor.IsOpen(); }
    OpenFailure Failure() const { return failure; }

    // Waits for the write lock of the whole file; false when it could not
    // be had.
    bool Lock();
    void Unlock();

    // The file's length in bytes.
    std::uint64_t Size() const;
    // The number that names the open file on its file system (the inode).
    std::uint64_t Identity() const;
    // Whether the file's last byte is this one; false for an empty file.
    bool EndsWith(char byte) const;

    // Writes the bytes at the end in one call and waits until they and the
    // file's length are on the disk; false when not all of them could be.
    bool Append(std::string_view bytes);

private:
    explicit AppendFile(int fd) : descriptor(fd) {}

    OwnedDescriptor descriptor;
    OpenFailure failure = OpenFailure::None;
};
