#include "FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

FileHandle::~FileHandle() {
    Close();
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

FileHandle FileHandle::Open(const std::string& path, Access access, Creation creation,
                            Sharing sharing) {
    int flags = O_CLOEXEC | (access == Access::Read ? O_RDONLY : O_RDWR);
    if (creation == Creation::CreateIfMissing) {
        flags |= O_CREAT;
    }
    FileHandle file(::open(path.c_str(), flags, 0600));
    if (!file.IsOpen()) {
        return file;
    }
    struct stat status {};
    const int lock = (sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || ::flock(file.fd, lock) != 0) {
        file.Close();
    }
    return file;
}

FileHandle FileHandle::CreateUnique(std::string& pathTemplate) {
    return FileHandle(::mkostemp(pathTemplate.data(), O_CLOEXEC));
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
                       [this](char* at, std::size_t n) { return ::read(fd, at, n); });
}

std::size_t FileHandle::Write(const void* buffer, std::size_t count) {
    return TransferAll(static_cast<const char*>(buffer), count,
                       [this](const char* at, std::size_t n) { return ::write(fd, at, n); });
}

bool FileHandle::Seek(std::uint64_t offset) {
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

std::uint64_t FileHandle::Position() const {
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    return position < 0 ? 0 : std::uint64_t(position);
}

bool FileHandle::Truncate(std::uint64_t length) {
    return ::ftruncate(fd, off_t(length)) == 0;
}

bool FileHandle::Flush() {
    return ::fsync(fd) == 0;
}

void FileHandle::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
