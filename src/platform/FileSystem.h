#pragma once

#include <string>

// Directories and names of the record store, by path. Paths are relative
// to the working directory unless they start with "/", and are walked as
// Directory walks them: no symbolic link on the way is followed.
namespace FileSystem {

// True when the path names a directory; a link to one is no directory.
bool DirectoryExists(const std::string& path);

// True when anything at all has this name.
bool Exists(const std::string& path);

// One level; the new directory is open to its owner only.
bool MakeDirectory(const std::string& path);

// Makes a file readable and writable by its owner only, creating it empty
// when it is missing; what the file holds stays. False for anything but a
// regular file or when the mode cannot be changed. The path may be any
// the user chose, links included.
bool MakeOwnerOnlyFile(const std::string& path);

// Removes a name that is not a directory; a symbolic link is removed, not
// what it points to.
bool RemoveFile(const std::string& path);

// Removes an empty directory.
bool RemoveDirectory(const std::string& path);

// Waits until the directory's names (files created, renamed or removed in
// it) are on the disk.
bool SyncDirectory(const std::string& path);

// The system's words for why the call just made failed; empty when it
// gave no reason.
std::string LastFailureCause();

// Makes the path the working directory, in which data/ lies.
bool ChangeDirectory(const std::string& path);

} // namespace FileSystem
