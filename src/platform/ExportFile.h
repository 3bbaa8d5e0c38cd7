#pragma once

#include "Directory.h"
#include "OwnedDescriptor.h"

#include <cstddef>
#include <string>

// A file that the user exports to a folder of his choosing (his documents,
// a shared folder, a USB stick). It is written under a temporary name
// beside the target ("." + the target's name + a dot and six letters) and
// takes the target's name only once it is whole and on the disk, so a full
// disk or a failed write leaves no part of it and an earlier file of that
// name as it was. Nothing else in the folder changes: the folder keeps its
// mode, and the file's mode follows the user's umask as any new file of his
// does. Only a missing name or a regular file is replaced; a folder, a link
// or anything else in the target's place is left alone and the export
// fails.
class ExportFile {
public:
    // Fails (IsOpen false) when the folder is missing or takes no new file,
    // or the target's name is taken by anything but a regular file.
    explicit ExportFile(const std::string& targetPath);
    // Without Commit the temporary file is removed.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool IsOpen() const { return file.IsOpen(); }

    // What kept the file from being opened.
    enum class Obstacle { None, NoFolder, Link, NotAFile, CannotCreate };
    Obstacle WhyNotOpen() const { return obstacle; }

    // False when not every byte was written (a full disk).
    bool Write(const void* buffer, std::size_t count);

    // A path that opens the temporary file itself, whatever its name, for
    // writers that take a path: what they write through it is what Commit
    // puts in the target's place.
    std::string WriterPath() const;

    // Puts the file in the target's place once what was written, by Write
    // or through WriterPath, is on the disk; false when it is not (a full
    // disk, an I/O error), and the target is then as it was.
    bool Commit();

private:
    void Discard();

    Directory directory;
    std::string targetName;
    std::string temporaryName;
    OwnedDescriptor file;
    Obstacle obstacle = Obstacle::None;
};
