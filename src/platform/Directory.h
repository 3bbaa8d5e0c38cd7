#pragma once

#include "OpenFailure.h"
#include "OwnedDescriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A directory of the record store held open. Names inside it are reached
// relative to the held directory and never through a symbolic link: a link
// found where a directory or file should be is refused, not followed, and
// removing a link removes the link alone. A relative path is walked one
// name at a time on the same terms, so a link anywhere on the way to a
// store file stops the walk; an absolute path's directories are taken as
// the system finds them.
struct dirent;

class Directory {
public:
    enum class Kind { File, Directory, Link, Other };

    struct Entry {
        std::string name;
        Kind kind = Kind::Other;
    };

    Directory() = default;
    Directory(Directory&&) noexcept = default;
    Directory& operator=(Directory&&) noexcept = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The directory at the path (relative to the working directory unless
    // it starts with "/").
    static Directory Open(const std::string& path);

    // The directory that holds the path's last name, and that name; "." is
    // the working directory.
    static std::pair<Directory, std::string> OfPath(const std::string& path);

    bool IsOpen() const { return descriptor.IsOpen(); }
    OpenFailure Failure() const { return failure; }

    // A directory inside this one.
    Directory Child(const std::string& name) const;

    struct Status {
        Kind kind = Kind::Other;
        unsigned mode = 0; // the permission bits
        std::uint64_t size = 0;
        // The number that names the file or directory on its file system
        // (the inode), the same for every client of a network folder; it
        // stays with it through renames.
        std::uint64_t identity = 0;
    };

    // What has this name here, the link itself for a link; nothing when
    // nothing has it.
    std::optional<Kind> KindOf(const std::string& name) const;
    std::optional<Status> StatusOf(const std::string& name) const;

    // The entries without "." and ".."; nothing when it cannot be read.
    std::optional<std::vector<Entry>> List() const;

    // One level, open to its owner only whatever the process's umask.
    bool MakeDirectory(const std::string& name) const;
    bool RemoveFile(const std::string& name) const;
    bool RemoveDirectory(const std::string& name) const;
    bool Rename(const std::string& from, const std::string& to) const;
    // Gives what the name names a second name here; a link gets a second
    // name itself, it is never followed.
    bool Link(const std::string& name, const std::string& newName) const;
    enum class Exchanged { Done, Unsupported, Failed };
    // Swaps two names at once: each then names what the other named, and
    // no moment exists at which either is missing. Unsupported where the
    // file system cannot (NFS, some older local ones); nothing changed then.
    Exchanged Exchange(const std::string& first, const std::string& second) const;
    // Moves the name, whatever it is (a link moves as a link), into another
    // held directory under a new name.
    bool MoveTo(const std::string& name, const Directory& target, const std::string& newName) const;

    // Sets the permission bits of a file or directory here, also of one
    // that nobody may open; a link is never followed, so its mode cannot be
    // set.
    bool SetMode(const std::string& name, unsigned mode) const;

    // True when both names here name one and the same file (two hard
    // links); a link is compared as itself, never followed.
    bool SameFile(const std::string& first, const std::string& second) const;

    // Takes away every permission of the group and of others: the store's
    // directories are their owner's only. The owner's own bits stay, so a
    // directory made read-only on purpose stays so.
    bool KeepToOwner() const;

    // Where the held directory is now; empty when the system cannot say.
    std::string AbsolutePath() const;

    // Waits until the directory's names are on the disk.
    bool Sync() const;
    // Waits until everything written to the file system that holds the
    // directory, files and names alike, is on the disk: one wait for a
    // whole tree of new files instead of one for each.
    bool SyncFileSystem() const;

    // For tests, in this process and the children it forks: makes every
    // Exchange report Unsupported, as on a file system without it, and
    // calls `beforeNameChange` with the two names ahead of each Rename and
    // Exchange, so that a test can stop a process between two of them;
    // `syncFails` makes every Sync fail, as on a disk that cannot write.
    struct NameChangeSeam {
        bool exchangeUnsupported = false;
        std::function<void(const std::string& from, const std::string& to)> beforeNameChange;
        bool syncFails = false;
    };
    static void SetNameChangeSeam(NameChangeSeam seam);

    // For the other file classes of this layer.
    int Descriptor() const { return descriptor.Get(); }

private:
    explicit Directory(int fd, OpenFailure why) : descriptor(fd), failure(why) {}
    Kind KindOfEntry(const dirent& entry, const std::string& name) const;

    OwnedDescriptor descriptor;
    OpenFailure failure = OpenFailure::Missing;
};
