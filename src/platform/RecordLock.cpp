/*
 * Takes a write lock of an open file description on a lock file, opened without following a link:
 * one byte at a path-derived offset for a single record file, or the whole file for all of them. A
 * refused lock is retried every retryInterval until the patience runs out; the lock lasts as long
 * as lockFile stays open.
 */
#include "RecordLock.h"

#include "Directory.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto retryInterval = std::chrono::milliseconds(2);
constexpr std::uint64_t offsetRange = std::uint64_t(1) << 40;

// FNV-1a: the same offset for a path in every copy and version of the
// program.
off_t OffsetOf(const std::string& recordFilePath) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : recordFilePath) {
        hash = (hash ^ std::uint8_t(c)) * 1099511628211ull;
    }
    return off_t(hash % offsetRange);
}

bool TryLock(int fd, off_t offset, off_t length) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = length;
    // F_OFD_SETLK never waits: a conflicting lock makes it fail at once with EAGAIN or EACCES, and
    // the loop in Take does the waiting.
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

} // namespace

RecordLock::RecordLock(const std::string& lockFilePath, const std::string& recordFilePath,
                       std::chrono::milliseconds patience) {
    Take(lockFilePath, OffsetOf(recordFilePath), 1, patience);
}

RecordLock::RecordLock(const std::string& lockFilePath, std::chrono::milliseconds patience) {
    // A length of 0 reaches to the end of the file however far it grows, so this lock covers every
    // record's byte.
    Take(lockFilePath, 0, 0, patience);
}

void RecordLock::Take(const std::string& lockFilePath, off_t offset, off_t length,
                      std::chrono::milliseconds patience) {
    const auto [directory, name] = Directory::OfPath(lockFilePath);
    if (!directory.IsOpen()) {
        failure = directory.Failure();
        return;
    }
    lockFile =
        OwnedDescriptor(::openat(directory.Descriptor(), name.c_str(),
                                 O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!lockFile.IsOpen()) {
        failure = OpenFailureOf(errno);
        return;
    }
    struct stat status {};
    // Anything at the name that is not a regular file is given up instead of being locked.
    if (::fstat(lockFile.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        failure = OpenFailure::WrongKind;
        lockFile.Close();
        return;
    }
    ::fchmod(lockFile.Get(), 0600);
    // A patience of 0 gives a single try.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!TryLock(lockFile.Get(), offset, length)) {
        // Only another holder makes the wait worth it; a file system that
        // keeps no locks fails at once, and is no busy store.
        const bool held = errno == EAGAIN || errno == EACCES;
        if (!held || std::chrono::steady_clock::now() >= deadline) {
            failure = held ? OpenFailure::Busy : OpenFailure::Other;
            lockFile.Close();
            return;
        }
        std::this_thread::sleep_for(retryInterval);
    }
}
