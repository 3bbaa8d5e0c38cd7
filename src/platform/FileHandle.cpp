#include "FileHandle.h"

#include "Directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr mode_t ownerOnlyFile = 0600;
constexpr auto lockRetryInterval = std::chrono::milliseconds(2);

// A record lock of the open file description over the whole file: a write
// lock for an exclusive open, a read lock for a shared one (see Locks.md).
bool TryLockWholeFile(int fd, FileHandle::Sharing sharing) {
    struct flock whole {};
    whole.l_type = sharing == FileHandle::Sharing::Exclusive ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// False with errno set; EWOULDBLOCK when another opener's lock outlasted
// the patience.
bool LockWithin(int fd, FileHandle::Sharing sharing, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!TryLockWholeFile(fd, sharing)) {
        // A held lock is reported as either of the two.
        if (errno != EAGAIN && errno != EACCES) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(lockRetryInterval);
    }
    return true;
}

} // namespace

void FileHandle::Fail(OpenFailure why) {
    Close();
    failure = why;
}

FileHandle FileHandle::Open(const std::string& path, Access access, Creation creation,
                            Sharing sharing) {
    const auto [directory, name] = Directory::OfPath(path);
    if (!directory.IsOpen()) {
        FileHandle file;
        file.Fail(directory.Failure());
        return file;
    }
    return OpenIn(directory, name, access, creation, sharing);
}

FileHandle FileHandle::OpenIn(const Directory& directory, const std::string& name, Access access,
                              Creation creation, Sharing sharing,
                              std::chrono::milliseconds patience) {
    // Not blocking, so that a pipe planted under a store file's name cannot
    // hold the open; it is then refused as no regular file.
    // An exclusive open's write lock needs a descriptor open for writing,
    // also where the caller only reads.
    const bool forWriting = access == Access::ReadWrite || sharing == Sharing::Exclusive;
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (forWriting ? O_RDWR : O_RDONLY);
    if (creation == Creation::CreateIfMissing) {
        flags |= O_CREAT;
    }
    FileHandle file(::openat(directory.Descriptor(), name.c_str(), flags, ownerOnlyFile));
    if (!file.IsOpen()) {
        file.Fail(OpenFailureOf(errno));
        return file;
    }
    struct stat status {};
    if (::fstat(file.descriptor.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file.Fail(OpenFailure::WrongKind);
        return file;
    }
    if (sharing != Sharing::Unlocked && !LockWithin(file.descriptor.Get(), sharing, patience)) {
        file.Fail(OpenFailureOf(errno));
        return file;
    }
    if (access == Access::ReadWrite) {
        ::fchmod(file.descriptor.Get(), ownerOnlyFile);
        directory.KeepToOwner();
    }
    return file;
}

FileHandle FileHandle::CreateNew(const Directory& directory, const std::string& name) {
    FileHandle file(::openat(directory.Descriptor(), name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnlyFile));
    if (!file.IsOpen()) {
        file.Fail(OpenFailureOf(errno));
        return file;
    }
    // The umask may have taken the owner's own bits.
    ::fchmod(file.descriptor.Get(), ownerOnlyFile);
    return file;
}

std::uint64_t FileHandle::Size() const {
    struct stat status {};
    return ::fstat(descriptor.Get(), &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

namespace {

// Repeats a read or a write until count bytes are done or the file ends or
// fails; an interrupted call is simply made again.
template <typename Byte, typename Transfer>
std::size_t TransferAll(Byte* bytes, std::size_t count, Transfer transfer) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += std::size_t(n);
    }
    return done;
}

} // namespace

std::size_t FileHandle::Read(void* buffer, std::size_t count) {
    return TransferAll(static_cast<char*>(buffer), count,
                       [this](char* at, std::size_t n) { return ::read(descriptor.Get(), at, n); });
}

std::size_t FileHandle::Write(const void* buffer, std::size_t count) {
    return TransferAll(
        static_cast<const char*>(buffer), count,
        [this](const char* at, std::size_t n) { return ::write(descriptor.Get(), at, n); });
}

bool FileHandle::Seek(std::uint64_t offset) {
    return ::lseek(descriptor.Get(), off_t(offset), SEEK_SET) == off_t(offset);
}

std::uint64_t FileHandle::Position() const {
    const off_t position = ::lseek(descriptor.Get(), 0, SEEK_CUR);
    return position < 0 ? 0 : std::uint64_t(position);
}

bool FileHandle::Truncate(std::uint64_t length) {
    return ::ftruncate(descriptor.Get(), off_t(length)) == 0;
}

bool FileHandle::Flush() {
    return ::fsync(descriptor.Get()) == 0;
}

bool FileHandle::FlushData() {
    return ::fdatasync(descriptor.Get()) == 0;
}

void FileHandle::Close() {
    descriptor.Close();
}
