#pragma once

#include <optional>
#include <string>
#include <vector>

// Directories and names of the record store. Paths are relative to the
// working directory unless they start with "/".
namespace FileSystem {

struct DirectoryEntry {
    std::string name;
    // A directory itself; a symbolic link never counts as one.
    bool isDirectory = false;
};

// True when the path names a directory (following a symbolic link).
bool DirectoryExists(const std::string& path);

// True when anything at all has this name.
bool Exists(const std::string& path);

// One level; the new directory is open to its owner only.
bool MakeDirectory(const std::string& path);

// Makes a file readable and writable by its owner only, creating it empty
// when it is missing; what the file holds stays. False for anything but a
// regular file or when the mode cannot be changed.
bool MakeOwnerOnlyFile(const std::string& path);

// Removes a name that is not a directory; a symbolic link is removed, not
// what it points to.
bool RemoveFile(const std::string& path);

// Removes an empty directory.
bool RemoveDirectory(const std::string& path);

// Every entry of the directory, "." and ".." included, as the system lists
// them; nothing when the directory cannot be read.
std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path);

// Waits until the directory's names (files created, renamed or removed in
// it) are on the disk.
bool SyncDirectory(const std::string& path);

bool ChangeDirectory(const std::string& path);
std::optional<std::string> CurrentDirectory();

} // namespace FileSystem
