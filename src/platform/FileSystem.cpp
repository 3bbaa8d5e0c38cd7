/*
 * Most of these calls split the path with Directory::OfPath into its parent, opened without
 * following links, and its last name, then ask about or act on that name; a parent that cannot be
 * opened makes them false. MakeOwnerOnlyFile, SyncDirectory and ChangeDirectory use the whole path
 * instead.
 */
#include "FileSystem.h"

#include "Directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace FileSystem {

bool DirectoryExists(const std::string& path) {
    const auto [directory, name] = Directory::OfPath(path);
    // KindOf gives an empty optional for a missing name, which compares unequal to
    // Kind::Directory, so a missing name gives false.
    return directory.IsOpen() && directory.KindOf(name) == Directory::Kind::Directory;
}

bool Exists(const std::string& path) {
    const auto [directory, name] = Directory::OfPath(path);
    return directory.IsOpen() && directory.KindOf(name).has_value();
}

bool MakeDirectory(const std::string& path) {
    const auto [directory, name] = Directory::OfPath(path);
    return directory.IsOpen() && directory.MakeDirectory(name);
}

bool MakeOwnerOnlyFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO or device at the path from holding up the open; the type check below
    // then turns it down.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    const bool done =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return done;
}

bool RemoveFile(const std::string& path) {
    const auto [directory, name] = Directory::OfPath(path);
    return directory.IsOpen() && directory.RemoveFile(name);
}

bool RemoveDirectory(const std::string& path) {
    const auto [directory, name] = Directory::OfPath(path);
    return directory.IsOpen() && directory.RemoveDirectory(name);
}

bool SyncDirectory(const std::string& path) {
    const Directory directory = Directory::Open(path);
    return directory.IsOpen() && directory.Sync();
}

std::string LastFailureCause() {
    // Reads errno as it stands, so it must be called right after the failing call, before anything
    // else sets errno.
    return errno == 0 ? std::string() : std::generic_category().message(errno);
}

bool ChangeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

} // namespace FileSystem
