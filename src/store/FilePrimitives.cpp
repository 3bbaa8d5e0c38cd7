#include "FilePrimitives.h"

#include "model/ReportError.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include <array>

namespace {

constexpr std::size_t chunkSize = 255;

FileHandle OpenSource(const std::string& path) {
    return FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::CreateIfMissing,
                            FileHandle::Sharing::Exclusive);
}

bool IsDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

void DeleteFileReporting(const std::string& path) {
    if (!FileSystem::RemoveFile(path)) {
        ReportError(ErrorCode::DiskAccess);
    }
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
    while (const std::size_t read = in.Read(chunk.data(), chunk.size())) {
        if (out.Write(chunk.data(), read) < read) {
            return false;
        }
    }
    return out.Commit();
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
            const std::uint64_t consumed = in.Position();
            std::size_t toWrite = read;
            if (gapPending && consumed >= offset) {
                toWrite = read - std::size_t(consumed - offset);
                gapPending = false;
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
    CopyStoreFile(target, source);
    return false;
}

bool EnsureDirectory(const std::string& path) {
    if (FileSystem::DirectoryExists(path)) {
        return true;
    }
    if (!FileSystem::MakeDirectory(path)) {
        ReportError(ErrorCode::CannotWriteToDisk);
    }
    return false;
}

void DeleteDirectoryContents() {
    const auto entries = FileSystem::ListDirectory(".");
    if (!entries) {
        ReportError(ErrorCode::DiskAccess);
        return;
    }
    for (const FileSystem::DirectoryEntry& entry : *entries) {
        if (IsDotEntry(entry.name)) {
            continue;
        }
        if (!entry.isDirectory) {
            DeleteFileReporting(entry.name);
            continue;
        }
        if (const auto inner = FileSystem::ListDirectory(entry.name)) {
            for (const FileSystem::DirectoryEntry& innerEntry : *inner) {
                if (!IsDotEntry(innerEntry.name)) {
                    DeleteFileReporting(entry.name + "/" + innerEntry.name);
                }
            }
        } else {
            ReportError(ErrorCode::DiskAccess);
        }
        if (!FileSystem::RemoveDirectory(entry.name)) {
            ReportError(ErrorCode::DiskAccess);
        }
    }
}

void DeleteDirectoryWithContents(const std::string& parent, const std::string& name) {
    const auto remembered = FileSystem::CurrentDirectory();
    if (!remembered || !FileSystem::ChangeDirectory(parent + "/" + name)) {
        ReportError(ErrorCode::DatabaseAccess);
        return;
    }
    DeleteDirectoryContents();
    if (FileSystem::ChangeDirectory(*remembered) && FileSystem::ChangeDirectory(parent)) {
        if (!FileSystem::RemoveDirectory(name)) {
            ReportError(ErrorCode::DiskAccess);
        }
    } else {
        ReportError(ErrorCode::DatabaseAccess);
    }
    if (!FileSystem::ChangeDirectory(*remembered)) {
        ReportError(ErrorCode::DiskAccess);
    }
}
