#include "AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t ownerOnlyFile = 0600;

} // namespace

AppendFile::~AppendFile() {
    Close();
}

AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), failure(other.failure) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        failure = other.failure;
    }
    return *this;
}

AppendFile AppendFile::OpenIn(const Directory& directory, const std::string& name) {
    // Not blocking, so that a pipe under the name cannot hold the open.
    AppendFile file(::openat(directory.Descriptor(), name.c_str(),
                             O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             ownerOnlyFile));
    if (!file.IsOpen()) {
        file.failure = OpenFailureOf(errno);
        return file;
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        file.Close();
        file.failure = OpenFailure::WrongKind;
        return file;
    }
    // The umask may have taken the owner's own bits.
    ::fchmod(file.fd, ownerOnlyFile);
    return file;
}

bool AppendFile::Lock() {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int result = 0;
    do {
        result = ::fcntl(fd, F_OFD_SETLKW, &whole);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void AppendFile::Unlock() {
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &whole);
}

std::uint64_t AppendFile::Size() const {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

std::uint64_t AppendFile::Identity() const {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? std::uint64_t(status.st_ino) : 0;
}

bool AppendFile::EndsWith(char byte) const {
    const std::uint64_t size = Size();
    if (size == 0) {
        return false;
    }
    char last = 0;
    const bool read = ::pread(fd, &last, 1, off_t(size - 1)) == 1;
    return read && last == byte;
}

bool AppendFile::Append(std::string_view bytes) {
    ssize_t written = 0;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written == ssize_t(bytes.size()) && ::fdatasync(fd) == 0;
}

void AppendFile::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
