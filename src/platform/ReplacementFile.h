#pragma once

#include "Directory.h"
#include "FileHandle.h"

#include <cstddef>
#include <string>

// Writes a file that replaces another one whole. The new content goes to a
// temporary file beside the target and is flushed and renamed over the
// target only once it is complete, so a crash at any moment leaves either
// the old file or the new one, never a part of it. Meanwhile the target is
// held as an exclusive open would hold it, and the temporary files that
// earlier crashes left in its directory are removed (the first time the
// process writes there). Where the directory
// takes no new file for want of permission (it is read-only) the target
// itself is rewritten, the only way left; when the temporary file cannot be
// made for any other reason (a full disk) the replacement fails. Paths are
// walked as Directory walks them, and the new file is its owner's only.
class ReplacementFile {
public:
    // Fails (IsOpen false) when the target cannot be opened for writing or
    // is held open elsewhere; a missing target is created empty.
    explicit ReplacementFile(const std::string& targetPath);
    // Without Commit the target keeps its old content.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool IsOpen() const { return target.IsOpen(); }

    // Why the target could not be opened.
    OpenFailure Failure() const {
        return directory.IsOpen() ? target.Failure() : directory.Failure();
    }

    // The number of bytes written; fewer than asked when the disk is full.
    std::size_t Write(const void* buffer, std::size_t count);

    // Puts the content written so far in the target's place.
    bool Commit();

private:
    void MakeTemporary();
    void Discard();

    Directory directory;
    std::string targetName;
    std::string temporaryName;
    FileHandle target;
    FileHandle temporary;
};
