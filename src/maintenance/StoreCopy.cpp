#include "StoreCopy.h"

#include "BackupArchive.h"
#include "FailureCause.h"
#include "FolderLocks.h"
#include "MaintenanceTexts.h"
#include "StoreNames.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"
#include "store/RecordFileLock.h"
#include "store/RecoveryFile.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

// "data/0" of "data/0/3" for level 2.
std::string FolderOfLevel(const std::string& path, int level) {
    std::size_t end = 0;
    for (int i = 0; i < level && end != std::string::npos; ++i) {
        end = path.find('/', i == 0 ? 0 : end + 1);
    }
    return path.substr(0, end);
}

std::vector<Directory::Entry> SortedByName(std::vector<Directory::Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Directory::Entry& a, const Directory::Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

StoreCopy::StoreCopy(BackupArchive& into, bool lockEachPart, const MaintenanceProgress& report,
                     std::uint64_t expectedBytes)
    : archive(into), lockParts(lockEachPart), progress(report), expected(expectedBytes) {}

bool StoreCopy::Run() {
    std::uint64_t identity = 0;
    return CopyFolder(DataPaths::dataDirectory, 1, 0, identity) && WriteTaken();
}

bool StoreCopy::WriteTaken() {
    for (const Taken& entry : taken) {
        if (entry.directory) {
            if (!archive.AddDirectory(entry.path)) {
                return false;
            }
            continue;
        }
        if (!archive.AddFile(entry.path, entry.bytes)) {
            return false;
        }
        copiedBytes += entry.bytes.size();
        if (progress) {
            progress(copiedBytes, std::max(copiedBytes, expected));
        }
    }
    taken.clear();
    return true;
}

void StoreCopy::Report(const std::string& path, const QString& cause) {
    problems.push_back({path, cause});
}

bool StoreCopy::TakeLocks(const std::string& path, int from, int to,
                          std::vector<std::unique_ptr<RecordLock>>& held) {
    if (!lockParts) {
        return true;
    }
    for (int level = from; level <= to; ++level) {
        // The record file of a folder guards its files and the folders in
        // it: their writers and deleters hold its lock.
        auto lock = std::make_unique<RecordLock>(DataPaths::lockFile,
                                                 RecordFileOf(FolderOfLevel(path, level)),
                                                 RecordFileLock::patience);
        if (!lock->IsHeld()) {
            lockFailure = lock->Failure();
            return false;
        }
        held.push_back(std::move(lock));
    }
    return true;
}

// The locks of the levels up to `inherited` are the caller's and stay held
// throughout; this takes the others itself. A doctor's or data/'s folder
// lets its own locks go while the folders in it are copied, each under its
// own locks, and takes them again for its files and for what changed.
// What is read under the locks is written into the archive once no lock is
// held: compressing, and a disk that holds back the writes, take no part of
// another copy's wait.
bool StoreCopy::CopyFolder(const std::string& path, int level, int inherited,
                           std::uint64_t& identity) {
    std::vector<std::unique_ptr<RecordLock>> own;
    if (!TakeLocks(path, inherited + 1, level, own)) {
        return false;
    }
    const auto [parent, name] = Directory::OfPath(path);
    const auto status = parent.IsOpen() ? parent.StatusOf(name) : std::nullopt;
    if (!status) {
        // A doctor's or patient's folder deleted before its turn came is no
        // longer data; data/ itself must be there.
        if (level == 1) {
            Report(path, CauseOf(parent.IsOpen() ? OpenFailure::Missing : parent.Failure()));
        }
        return true;
    }
    if (status->kind != Directory::Kind::Directory) {
        Report(path, WrongKindCause(status->kind, true));
        return true;
    }
    identity = status->identity;
    const Directory folder = parent.Child(name);
    auto entries = folder.IsOpen() ? folder.List() : std::nullopt;
    if (!entries) {
        Report(path, folder.IsOpen() ? TextOf(MaintenanceText::CauseFolderUnreadable)
                                     : CauseOf(folder.Failure()));
        return true;
    }
    taken.push_back({path, {}, true});

    std::map<std::string, std::uint64_t> copiedFolders;
    if (level < 3) {
        own.clear();
        if (inherited == 0 && !WriteTaken()) {
            return false;
        }
        for (const Directory::Entry& entry : SortedByName(*entries)) {
            if (entry.kind == Directory::Kind::Directory &&
                IsStoreDirectoryPath(path + "/" + entry.name)) {
                std::uint64_t childIdentity = 0;
                if (!CopyFolder(path + "/" + entry.name, level + 1, inherited, childIdentity)) {
                    return false;
                }
                if (childIdentity != 0) {
                    copiedFolders[entry.name] = childIdentity;
                }
            }
        }
        if (!TakeLocks(path, inherited + 1, level, own)) {
            return false;
        }
        entries = folder.List();
        if (!entries) {
            Report(path, TextOf(MaintenanceText::CauseFolderUnreadable));
            return true;
        }
    }

    for (const Directory::Entry& entry : SortedByName(*entries)) {
        const std::string inner = path + "/" + entry.name;
        if (IsStoreDirectoryPath(inner)) {
            if (entry.kind != Directory::Kind::Directory) {
                Report(inner, WrongKindCause(entry.kind, true));
                continue;
            }
            const auto earlier = copiedFolders.find(entry.name);
            if (earlier == copiedFolders.end()) {
                // Added meanwhile: copied now, with the record that names it.
                std::uint64_t added = 0;
                if (!CopyFolder(inner, level + 1, level, added)) {
                    return false;
                }
                continue;
            }
            const auto now = folder.StatusOf(entry.name);
            changed = changed || !now || now->identity != earlier->second;
            copiedFolders.erase(earlier);
        } else if (IsStoreFilePath(inner)) {
            if (entry.kind != Directory::Kind::File) {
                Report(inner, WrongKindCause(entry.kind, false));
            } else {
                CopyFile(folder, inner, entry.name);
            }
        }
    }
    // Copied, then removed: the archive holds a folder that no record names.
    changed = changed || !copiedFolders.empty();
    own.clear();
    return inherited > 0 || WriteTaken();
}

void StoreCopy::CopyFile(const Directory& folder, const std::string& path,
                         const std::string& name) {
    const bool runFile = RecoveryFile::IsName(name);
    FileHandle in = FileHandle::OpenIn(
        folder, name, FileHandle::Access::Read, FileHandle::Creation::MustExist,
        runFile ? FileHandle::Sharing::Unlocked : FileHandle::Sharing::SharedRead,
        RecordFileLock::patience);
    if (!in.IsOpen()) {
        // Removed since the folder was listed (a run's file that its run
        // discarded, a setting that could not be written): no longer data.
        if (in.Failure() != OpenFailure::Missing) {
            Report(path, CauseOf(in.Failure()));
        }
        return;
    }
    const std::uint64_t largest = LargestStoreFile(path);
    std::string bytes;
    std::array<char, chunkSize> chunk{};
    while (bytes.size() <= largest) {
        const std::size_t read = in.Read(chunk.data(), chunk.size());
        if (read == 0) {
            break;
        }
        bytes.append(chunk.data(), read);
    }
    if (bytes.size() > largest) {
        Report(path, TextOf(MaintenanceText::CauseTooLong));
        return;
    }
    // A read error reads as the end of the file; a file that its lock holds
    // still, unlike a run's, must have been read to its length.
    if (!runFile && bytes.size() != in.Size()) {
        Report(path, CauseOf(OpenFailure::Other));
        return;
    }
    taken.push_back({path, std::move(bytes), false});
}
