/*
 * Copies, twins and trims store files through ReplacementFile, so a target changes only at Commit.
 * Creates, empties and deletes store directories through Directory handles opened from their
 * parent. Sources are opened exclusively, created if missing, and read in 64 KiB chunks.
 * OpenFailure values map to DatabaseAccess for a damaged store and to DiskAccess otherwise.
 * Directory walks note each failed removal and keep going.
 */
#include "FilePrimitives.h"

#include "DataPaths.h"
#include "DirectoryNumber.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/LeftoverTemporaries.h"
#include "platform/ReplacementFile.h"

#include <array>

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

FileHandle OpenSource(const std::string& path) {
    return FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::CreateIfMissing,
                            FileHandle::Sharing::Exclusive);
}

// A failed removal is noted in the outcome instead of stopping the walk, so one stuck name does
// not block the rest.
void RemoveFileNoting(const Directory& directory, const std::string& name, Outcome& outcome) {
    if (!directory.RemoveFile(name)) {
        outcome.Add({ErrorCode::DiskAccess});
    }
}

// Removes the files in the directory, and the directories one level deep
// with the files in them. A deeper directory is not entered, so it and its
// parent stay. A link is removed as a name, never followed. Every failure
// is error 2 and the walk goes on.
Outcome EmptyDirectory(const Directory& directory) {
    Outcome outcome;
    const auto entries = directory.List();
    if (!entries) {
        return Failure{ErrorCode::DiskAccess};
    }
    for (const Directory::Entry& entry : *entries) {
        // Anything other than a directory, links included, is removed as a name.
        if (entry.kind != Directory::Kind::Directory) {
            RemoveFileNoting(directory, entry.name, outcome);
            continue;
        }
        const Directory inner = directory.Child(entry.name);
        const auto innerEntries = inner.IsOpen() ? inner.List() : std::nullopt;
        if (innerEntries) {
            for (const Directory::Entry& innerEntry : *innerEntries) {
                // Inner entries of every kind go to RemoveFile; none of them is walked any
                // further.
                RemoveFileNoting(inner, innerEntry.name, outcome);
            }
        } else {
            // An inner directory that cannot be opened or listed is still tried for removal below.
            outcome.Add({ErrorCode::DiskAccess});
        }
        if (!directory.RemoveDirectory(entry.name)) {
            outcome.Add({ErrorCode::DiskAccess});
        }
    }
    return outcome;
}

} // namespace

bool CopyStoreFile(const std::string& target, const std::string& source) {
    FileHandle in = OpenSource(source);
    if (!in.IsOpen()) {
        return false;
    }
    ReplacementFile out(target);
    if (!out.IsOpen()) {
        return false;
    }
    std::array<char, chunkSize> chunk{};
    // Reading stops when Read returns 0. A short write returns before Commit, so the target keeps
    // its old content.
    while (const std::size_t read = in.Read(chunk.data(), chunk.size())) {
        if (out.Write(chunk.data(), read) < read) {
            return false;
        }
    }
    return out.Commit();
}

TwinKept KeepAsTwin(const std::string& twin, const std::string& file) {
    const auto folderOf = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    };
    const auto [directory, fileName] = Directory::OfPath(file);
    // A second name needs the twin to be in the file's own directory and the file to be a plain
    // file there; otherwise the copy below is used.
    if (folderOf(twin) == folderOf(file) && directory.IsOpen() &&
        directory.KindOf(fileName) == Directory::Kind::File) {
        // Held as a copy would hold it, so that a file another opener has
        // is not taken meanwhile.
        const FileHandle held =
            FileHandle::OpenIn(directory, fileName, FileHandle::Access::Read,
                               FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
        const std::string twinName = twin.substr(twin.rfind('/') + 1);
        // The link is made under a temporary name and then renamed onto the twin, so an existing
        // twin is replaced in one step.
        const std::string linkName = TemporaryNameFor(twinName);
        if (held.IsOpen() && directory.Link(fileName, linkName)) {
            const bool renamed = directory.Rename(linkName, twinName);
            // Where the twin already is the file, the rename leaves both
            // names, and the new one goes.
            directory.RemoveFile(linkName);
            if (renamed) {
                return TwinKept::AsSecondName;
            }
        }
    }
    // Also reached when holding the file, Link or Rename failed; the copy then makes the twin.
    return CopyStoreFile(twin, file) ? TwinKept::AsCopy : TwinKept::Not;
}

bool CopyToTwin(const std::string& twin, const std::string& file) {
    const auto [directory, twinName] = Directory::OfPath(twin);
    const std::string fileName = file.substr(file.rfind('/') + 1);
    // When the twin is still a second name of the file, that name is dropped before copying. If it
    // cannot be dropped, the function returns false.
    if (directory.IsOpen() && directory.SameFile(twinName, fileName) &&
        !directory.RemoveFile(twinName)) {
        return false;
    }
    return CopyStoreFile(twin, file);
}

bool CopyFileSkipping(const std::string& target, const std::string& source, std::uint32_t offset,
                      std::uint32_t count) {
    {
        FileHandle in = OpenSource(source);
        if (!in.IsOpen()) {
            return false;
        }
        ReplacementFile out(target);
        if (!out.IsOpen()) {
            return false;
        }
        bool gapPending = true;
        std::array<char, chunkSize> chunk{};
        bool writtenWhole = true;
        while (const std::size_t read = in.Read(chunk.data(), chunk.size())) {
            // Position is the byte after the chunk just read. Example with offset 100000 and count
            // 50: the first 65536-byte chunk ends below the offset and is written whole. The
            // second ends at 131072, so 65536 - 31072 = 34464 bytes are written, reaching exactly
            // 100000, and reading resumes at 100050.
            const std::uint64_t consumed = in.Position();
            std::size_t toWrite = read;
            if (gapPending && consumed >= offset) {
                toWrite = read - std::size_t(consumed - offset);
                gapPending = false;
                // The sum is taken in 64 bits so that offset plus count cannot wrap. Seeking past
                // the end makes the next Read return 0, which ends the copy at the offset.
                in.Seek(std::uint64_t(offset) + count);
            }
            if (out.Write(chunk.data(), toWrite) < toWrite) {
                writtenWhole = false;
                break;
            }
        }
        if (writtenWhole) {
            return out.Commit();
        }
    }
    // The record stays either way, and the caller is told it was not
    // removed; the copy only undoes what the short write left.
    static_cast<void>(CopyStoreFile(target, source));
    return false;
}

Result<bool> EnsureDirectory(const std::string& path) {
    if (FileSystem::DirectoryExists(path)) {
        // True means the directory already existed; the false returned below means it was just
        // made.
        return true;
    }
    if (FileSystem::Exists(path)) {
        // A link or a file where the directory should be: the store is
        // damaged, and nothing is made or entered through it.
        return Failure{ErrorCode::DatabaseAccess};
    }
    if (!FileSystem::MakeDirectory(path)) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return false;
}

Outcome DeleteDirectoryWithContents(const std::string& parentPath, const std::string& name) {
    const Directory parent = Directory::Open(parentPath);
    // When the parent cannot be opened, a default Directory stands in and is checked in the same
    // way.
    const Directory doomed = parent.IsOpen() ? parent.Child(name) : Directory();
    if (!doomed.IsOpen()) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    Outcome outcome = EmptyDirectory(doomed);
    // Removal is tried even when emptying noted failures.
    if (!parent.RemoveDirectory(name)) {
        outcome.Add({ErrorCode::DiskAccess});
    }
    return outcome;
}

Outcome UnreadableFile(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::Link:
    case OpenFailure::WrongKind:
    case OpenFailure::Denied:
    case OpenFailure::Other:
        return FailureToOpen(failure);
    // None, Missing and Busy give nothing to report: the file is absent or held by another opener.
    case OpenFailure::None:
    case OpenFailure::Missing:
    case OpenFailure::Busy:
        return {};
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

Failure FailureToOpen(OpenFailure failure) {
    const bool damaged = failure == OpenFailure::Link || failure == OpenFailure::WrongKind;
    return {damaged ? ErrorCode::DatabaseAccess : ErrorCode::DiskAccess};
}

void RemoveLeftoversOfInterruptedWrites() {
    const Directory data = Directory::Open(DataPaths::dataDirectory);
    if (!data.IsOpen()) {
        return;
    }
    RemoveLeftoverTemporaries(data);
    const auto entries = data.List();
    if (!entries) {
        return;
    }
    for (const Directory::Entry& entry : *entries) {
        // Only number-named directories are swept as doctor directories; other names in data are
        // left alone.
        if (entry.kind == Directory::Kind::Directory && IsDirectoryNumber(entry.name)) {
            const Directory doctor = data.Child(entry.name);
            if (doctor.IsOpen()) {
                RemoveLeftoverTemporaries(doctor);
            }
        }
    }
}
