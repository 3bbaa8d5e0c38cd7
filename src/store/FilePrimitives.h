#pragma once

#include <cstdint>
#include <string>

// The file operations under every record file. A file that is replaced
// whole is written beside its target and renamed over it once complete, so
// that a crash leaves the old file or the new one. Files are copied through
// a 255-byte buffer.

// Replaces the target with a copy of the source. A missing source is first
// created empty, so copying it succeeds and leaves two empty files. False,
// without a message, when either file cannot be opened for exclusive use or
// the copy was written short; the target then keeps what it held.
bool CopyStoreFile(const std::string& target, const std::string& source);

// Replaces the target with a copy of the source without the count bytes
// that start at offset (a record's removal). A gap at or past the end of
// the source leaves a plain copy; a gap that runs past the end ends the
// copy at the offset. After a short write the target is made a plain copy
// of the source, so the record is still there and nothing else is lost.
bool CopyFileSkipping(const std::string& target, const std::string& source, std::uint32_t offset,
                      std::uint32_t count);

// True when the directory was already there. Otherwise creates it, one
// level, reporting error 1 when it cannot, and returns false.
bool EnsureDirectory(const std::string& path);

// Empties the working directory: files directly in it, and directories one
// level deep with the files in them. A deeper directory is not entered, so
// it and its parent stay. Every failure shows error 2 and the walk goes on.
void DeleteDirectoryContents();

// Deletes the directory `name` in `parent` with everything in it, emptied
// as DeleteDirectoryContents empties the working directory: the working
// directory moves into it, back, and into the parent to remove it. Error 4
// when it cannot be entered (nothing is deleted) or the parent cannot be
// entered afterwards; error 2 when it cannot be removed or the working
// directory cannot be restored.
void DeleteDirectoryWithContents(const std::string& parent, const std::string& name);
