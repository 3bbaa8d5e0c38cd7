/*
 * Wraps a held directory descriptor and reaches names inside it through the *at calls relative to
 * it, with O_NOFOLLOW or AT_SYMLINK_NOFOLLOW so links are not followed. Open walks a relative path
 * one Child at a time from the working directory, while an absolute path is opened in one call. A
 * process-wide NameChangeSeam, kept in a function-local static, lets tests hook Rename and
 * Exchange and force Exchange or Sync to fail.
 */
#include "Directory.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr mode_t ownerOnlyDirectory = 0700;
// Group and other permission bits; KeepToOwner tests them to decide whether a chmod is needed at
// all.
constexpr mode_t groupAndOthers = 077;

// The link test comes first; anything neither a directory nor a regular file, such as a pipe or
// socket, is Other.
Directory::Kind KindOfMode(mode_t mode) {
    if (S_ISLNK(mode)) {
        return Directory::Kind::Link;
    }
    if (S_ISDIR(mode)) {
        return Directory::Kind::Directory;
    }
    return S_ISREG(mode) ? Directory::Kind::File : Directory::Kind::Other;
}

// A function-local static, so the seam is built on first use and shared by every Directory in the
// process.
Directory::NameChangeSeam& Seam() {
    static Directory::NameChangeSeam seam;
    return seam;
}

} // namespace

Directory Directory::Open(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        const int opened = ::open(path.c_str(), directoryFlags);
        return Directory(opened, OpenFailureOf(opened < 0 ? errno : 0));
    }
    // Starts at the working directory so that each name below is reached through Child, which does
    // not follow links.
    Directory directory(::open(".", directoryFlags), OpenFailure::None);
    if (!directory.IsOpen()) {
        directory.failure = OpenFailureOf(errno);
        return directory;
    }
    std::size_t start = 0;
    // For "a/./b" the walk opens a, skips ".", then opens b; after a trailing slash find returns
    // npos, min clamps it and the empty name is skipped. A failed Child ends the loop and is
    // returned with its own failure.
    while (start <= path.size() && directory.IsOpen()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        if (!name.empty() && name != ".") {
            directory = directory.Child(name);
        }
        start = slash + 1;
    }
    return directory;
}

std::pair<Directory, std::string> Directory::OfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {Open("."), path};
    }
    // "/etc" gives the root and "etc", "a/b/c" gives a/b and "c"; a trailing slash gives an empty
    // name.
    return {Open(slash == 0 ? "/" : path.substr(0, slash)), path.substr(slash + 1)};
}

Directory Directory::Child(const std::string& name) const {
    const int opened = ::openat(descriptor.Get(), name.c_str(), directoryFlags | O_NOFOLLOW);
    if (opened >= 0) {
        return Directory(opened, OpenFailure::None);
    }
    const int error = errno;
    // Opening a link as a directory without following it fails as "not a
    // directory" on some systems; it is a link all the same.
    const auto kind = KindOf(name);
    // errno is saved first because KindOf makes another system call that may change it.
    return Directory(-1, kind == Kind::Link ? OpenFailure::Link : OpenFailureOf(error));
}

std::optional<Directory::Kind> Directory::KindOf(const std::string& name) const {
    const auto status = StatusOf(name);
    return status ? std::optional(status->kind) : std::nullopt;
}

std::optional<Directory::Status> Directory::StatusOf(const std::string& name) const {
    struct stat status {};
    if (::fstatat(descriptor.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    // mode keeps only the permission, setuid, setgid and sticky bits; the file type goes into
    // kind.
    return Status{KindOfMode(status.st_mode), unsigned(status.st_mode & 07777),
                  std::uint64_t(status.st_size), std::uint64_t(status.st_ino)};
}

Directory::Kind Directory::KindOfEntry(const dirent& entry, const std::string& name) const {
    // Most file systems say the kind in the listing itself, which saves a
    // status call for each of a doctor's hundred thousand names.
    switch (entry.d_type) {
    case DT_REG:
        return Kind::File;
    case DT_DIR:
        return Kind::Directory;
    case DT_LNK:
        return Kind::Link;
    case DT_UNKNOWN:
        // No type in the listing: a status call decides, and a name gone since the listing becomes
        // Other.
        return KindOf(name).value_or(Kind::Other);
    default:
        return Kind::Other;
    }
}

std::optional<std::vector<Directory::Entry>> Directory::List() const {
    // A listing of its own, so that it starts at the first entry every time.
    const int listing = ::openat(descriptor.Get(), ".", directoryFlags);
    if (listing < 0) {
        return std::nullopt;
    }
    // Once fdopendir succeeds the stream owns listing and closedir closes it; only when it fails
    // is the descriptor closed by hand.
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(listing), &::closedir);
    if (!stream) {
        ::close(listing);
        return std::nullopt;
    }
    std::vector<Entry> entries;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        entries.push_back({name, KindOfEntry(*entry, name)});
    }
    return entries;
}

bool Directory::MakeDirectory(const std::string& name) const {
    if (::mkdirat(descriptor.Get(), name.c_str(), ownerOnlyDirectory) != 0) {
        return false;
    }
    // The mkdir mode is narrowed by the umask, so the new directory is opened without following
    // links and its mode set outright; false can mean it was made but not opened or changed.
    const Directory made = Child(name);
    return made.IsOpen() && ::fchmod(made.descriptor.Get(), ownerOnlyDirectory) == 0;
}

bool Directory::RemoveFile(const std::string& name) const {
    return ::unlinkat(descriptor.Get(), name.c_str(), 0) == 0;
}

bool Directory::RemoveDirectory(const std::string& name) const {
    return ::unlinkat(descriptor.Get(), name.c_str(), AT_REMOVEDIR) == 0;
}

bool Directory::Rename(const std::string& from, const std::string& to) const {
    const NameChangeSeam& seam = Seam();
    // An empty std::function is skipped; the hook runs before the rename whatever follows.
    if (seam.beforeNameChange) {
        seam.beforeNameChange(from, to);
    }
    return ::renameat(descriptor.Get(), from.c_str(), descriptor.Get(), to.c_str()) == 0;
}

bool Directory::Link(const std::string& name, const std::string& newName) const {
    return ::linkat(descriptor.Get(), name.c_str(), descriptor.Get(), newName.c_str(), 0) == 0;
}

Directory::Exchanged Directory::Exchange(const std::string& first,
                                         const std::string& second) const {
    const NameChangeSeam& seam = Seam();
    if (seam.beforeNameChange) {
        seam.beforeNameChange(first, second);
    }
    // Returns before renameat2 is called, so nothing changes, as on a file system without the
    // exchange.
    if (seam.exchangeUnsupported) {
        return Exchanged::Unsupported;
    }
    if (::renameat2(descriptor.Get(), first.c_str(), descriptor.Get(), second.c_str(),
                    RENAME_EXCHANGE) == 0) {
        return Exchanged::Done;
    }
    // These errors mean the kernel or file system lacks RENAME_EXCHANGE; any other, such as a
    // missing name, is Failed.
    const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
    return unsupported ? Exchanged::Unsupported : Exchanged::Failed;
}

void Directory::SetNameChangeSeam(NameChangeSeam seam) {
    Seam() = std::move(seam);
}

bool Directory::MoveTo(const std::string& name, const Directory& target,
                       const std::string& newName) const {
    // Calls no seam hook, unlike Rename; renameat fails with EXDEV when the target is on another
    // file system.
    return ::renameat(descriptor.Get(), name.c_str(), target.descriptor.Get(), newName.c_str()) ==
           0;
}

bool Directory::SetMode(const std::string& name, unsigned mode) const {
    // Without opening the name: a file or directory of mode 0000 opens for
    // nobody, yet its owner may give it a mode. A link is refused.
    return ::fchmodat(descriptor.Get(), name.c_str(), mode_t(mode), AT_SYMLINK_NOFOLLOW) == 0;
}

bool Directory::SameFile(const std::string& first, const std::string& second) const {
    struct stat a {};
    struct stat b {};
    // Device and inode must both match, as inode numbers repeat between file systems; a missing
    // name gives false.
    return ::fstatat(descriptor.Get(), first.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(descriptor.Get(), second.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Directory::KeepToOwner() const {
    struct stat status {};
    if (::fstat(descriptor.Get(), &status) != 0) {
        return false;
    }
    // Already owner-only: no chmod is made. Otherwise masking with 0700 keeps the owner's bits, so
    // 0755 becomes 0700 and 0555 becomes 0500.
    if ((status.st_mode & groupAndOthers) == 0) {
        return true;
    }
    return ::fchmod(descriptor.Get(), status.st_mode & ownerOnlyDirectory) == 0;
}

std::string Directory::AbsolutePath() const {
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor.Get());
    // Reads the /proc link of the held descriptor, which names the directory's current path; one
    // byte of the buffer is kept spare.
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), std::size_t(length)) : std::string();
}

bool Directory::Sync() const {
    if (Seam().syncFails) {
        // errno is set as a real failing fsync would, so callers that read it see a disk error.
        errno = EIO;
        return false;
    }
    return ::fsync(descriptor.Get()) == 0;
}

bool Directory::SyncFileSystem() const {
    return ::syncfs(descriptor.Get()) == 0;
}
