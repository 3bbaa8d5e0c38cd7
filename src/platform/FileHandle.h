#pragma once

#include "OpenFailure.h"
#include "OwnedDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class Directory;

// An open file of the record store. An exclusive open holds the file's only
// lock, a write lock, and a shared open a read lock: record locks over the
// whole file, which a network file system carries to its server (see
// Locks.md). A write lock needs the file open for writing, so an exclusive
// open opens it so also when only reading is asked for. A lock that another
// opener holds is waited for a moment, as long as another copy of the
// program on the same data folder takes for a write, and then makes the
// open fail. Closing the handle releases the lock. No symbolic link is followed on the way to
// the file (see Directory) nor as the file itself, and only a regular file
// opens. A file opened for writing is made readable and writable by its
// owner only, and the directory that holds it its owner's only.
class FileHandle {
public:
    enum class Access { Read, ReadWrite };
    enum class Creation { MustExist, CreateIfMissing };
    // Unlocked reads without taking or waiting for any lock, for a file
    // that its writer holds for long and only appends to or cuts short (the
    // recovery file of a run): what is read is the file as it stands.
    enum class Sharing { Exclusive, SharedRead, Unlocked };

    FileHandle() = default;
    FileHandle(FileHandle&&) noexcept = default;
    FileHandle& operator=(FileHandle&&) noexcept = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // How long an open waits for a lock that another opener holds.
    static constexpr std::chrono::milliseconds lockPatience{250};

    static FileHandle Open(const std::string& path, Access access, Creation creation,
                           Sharing sharing);

    // The file with this name in the held directory.
    static FileHandle OpenIn(const Directory& directory, const std::string& name, Access access,
                             Creation creation, Sharing sharing,
                             std::chrono::milliseconds patience = lockPatience);

    // A new file with this name in the held directory, for reading and
    // writing, without a lock; fails when the name is taken.
    static FileHandle CreateNew(const Directory& directory, const std::string& name);

    bool IsOpen() const { return descriptor.IsOpen(); }

    // Why the open failed; None while the file is open.
    OpenFailure Failure() const { return failure; }

    // The file's length in bytes.
    std::uint64_t Size() const;

    // The number of bytes read; fewer than asked at the end of the file, and
    // a read error counts as the end.
    std::size_t Read(void* buffer, std::size_t count);

    // The number of bytes written; fewer than asked when the disk or the
    // file size limit is full.
    std::size_t Write(const void* buffer, std::size_t count);

    bool Seek(std::uint64_t offset);
    std::uint64_t Position() const;
    bool Truncate(std::uint64_t length);

    // Waits until what was written is on the disk.
    bool Flush();
    // Waits until what was written, and the length, are on the disk; the
    // file's times may follow later. Cheaper than Flush for appending.
    bool FlushData();

    void Close();

private:
    explicit FileHandle(int fd) : descriptor(fd) {}
    void Fail(OpenFailure why);

    OwnedDescriptor descriptor;
    OpenFailure failure = OpenFailure::None;
};
