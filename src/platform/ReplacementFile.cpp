#include "ReplacementFile.h"

#include "LeftoverTemporaries.h"

#include <utility>

namespace {
// Attempts at a temporary name that no other file has.
constexpr int nameAttempts = 16;
} // namespace

ReplacementFile::ReplacementFile(const std::string& path) {
    auto [held, name] = Directory::OfPath(path);
    directory = std::move(held);
    targetName = std::move(name);
    if (!directory.IsOpen()) {
        return;
    }
    target =
        FileHandle::OpenIn(directory, targetName, FileHandle::Access::ReadWrite,
                           FileHandle::Creation::CreateIfMissing, FileHandle::Sharing::Exclusive);
    if (target.IsOpen()) {
        RemoveLeftoverTemporariesOnce(directory, targetName);
        MakeTemporary();
    }
}

void ReplacementFile::MakeTemporary() {
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const std::string name = TemporaryNameFor(targetName);
        temporary = FileHandle::CreateNew(directory, name);
        if (temporary.IsOpen()) {
            temporaryName = name;
            return;
        }
        if (!directory.KindOf(name)) {
            break; // not a name that another file has
        }
    }
    // Only a directory that takes no new file for want of permission
    // leaves rewriting the target in place. Any other failure, a full
    // disk above all, fails the replacement and leaves the target be.
    if (temporary.Failure() != OpenFailure::Denied || !target.Truncate(0)) {
        target.Close();
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

std::size_t ReplacementFile::Write(const void* buffer, std::size_t count) {
    return temporary.IsOpen() ? temporary.Write(buffer, count) : target.Write(buffer, count);
}

bool ReplacementFile::Commit() {
    if (!temporary.IsOpen()) {
        const bool flushed = target.IsOpen() && target.Flush();
        target.Close();
        return flushed;
    }
    bool replaced = temporary.Flush();
    temporary.Close();
    replaced = replaced && directory.Rename(temporaryName, targetName);
    if (replaced) {
        temporaryName.clear();
        // A rename is only lasting once the directory that holds the name
        // is on disk.
        replaced = directory.Sync();
    }
    Discard();
    return replaced;
}

void ReplacementFile::Discard() {
    temporary.Close();
    if (!temporaryName.empty()) {
        directory.RemoveFile(temporaryName);
        temporaryName.clear();
    }
    target.Close();
}
