/*
 * Opens a log file in a held directory as a regular, owner-only, append-mode descriptor, and
 * offers whole-file record locking, size and inode queries, a last-byte check and durable appends.
 * OpenIn must succeed before the other calls are useful; a failed open leaves the descriptor
 * closed and records why in failure. Lock and Unlock bracket work that must keep other writers
 * waiting, and Append relies on O_APPEND so each write lands at the end as it stands then.
 */
#include "AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read and write for the owner, nothing for group or others; also given to fchmod after the open
// so the umask cannot narrow it.
constexpr mode_t ownerOnlyFile = 0600;

} // namespace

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
    // A failed fstat is treated as a wrong kind too: the descriptor is closed, so IsOpen then
    // reports false.
    if (::fstat(file.descriptor.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file.descriptor.Close();
        file.failure = OpenFailure::WrongKind;
        return file;
    }
    // The umask may have taken the owner's own bits.
    ::fchmod(file.descriptor.Get(), ownerOnlyFile);
    return file;
}

bool AppendFile::Lock() {
    struct flock whole {};
    // l_start and l_len stay zero from the value initialisation, which covers the whole file
    // however far it grows.
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int result = 0;
    do {
        // F_OFD_SETLKW waits until the lock is granted; a signal ends the wait with EINTR, so the
        // call is made again rather than reported as failure.
        result = ::fcntl(descriptor.Get(), F_OFD_SETLKW, &whole);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void AppendFile::Unlock() {
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(descriptor.Get(), F_OFD_SETLK, &whole);
}

std::uint64_t AppendFile::Size() const {
    struct stat status {};
    // Zero both for an empty file and when fstat fails.
    return ::fstat(descriptor.Get(), &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

std::uint64_t AppendFile::Identity() const {
    struct stat status {};
    return ::fstat(descriptor.Get(), &status) == 0 ? std::uint64_t(status.st_ino) : 0;
}

bool AppendFile::EndsWith(char byte) const {
    const std::uint64_t size = Size();
    if (size == 0) {
        return false;
    }
    char last = 0;
    // Reads the single byte at size minus one; for a 10-byte file that is offset 9.
    const bool read = ::pread(descriptor.Get(), &last, 1, off_t(size - 1)) == 1;
    return read && last == byte;
}

bool AppendFile::Append(std::string_view bytes) {
    ssize_t written = 0;
    do {
        written = ::write(descriptor.Get(), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    // A short write counts as failure and is not resumed; fdatasync runs only after every byte was
    // written.
    return written == ssize_t(bytes.size()) && ::fdatasync(descriptor.Get()) == 0;
}
