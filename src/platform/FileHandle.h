#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open file of the record store. An exclusive open holds the file's only
// lock and a shared open a read lock; a lock that cannot be had at once
// makes the open fail, so nothing ever waits for another opener. Closing
// the handle releases the lock.
class FileHandle {
public:
    enum class Access { Read, ReadWrite };
    enum class Creation { MustExist, CreateIfMissing };
    enum class Sharing { Exclusive, SharedRead };

    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Only regular files open; a file created here is readable and writable
    // by its owner only.
    static FileHandle Open(const std::string& path, Access access, Creation creation,
                           Sharing sharing);

    // A new file, readable and writable by its owner only, whose name is
    // the given path with its six trailing "X" replaced by unique
    // characters; the name made is written back into the path.
    static FileHandle CreateUnique(std::string& pathTemplate);

    bool IsOpen() const { return fd >= 0; }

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

    void Close();

private:
    explicit FileHandle(int descriptor) : fd(descriptor) {}

    int fd = -1;
};
