#include "ReplacementFile.h"

#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& path)
    : targetPath(path), target(FileHandle::Open(path, FileHandle::Access::ReadWrite,
                                                FileHandle::Creation::CreateIfMissing,
                                                FileHandle::Sharing::Exclusive)) {
    if (!target.IsOpen()) {
        return;
    }
    temporaryPath = targetPath + ".XXXXXX";
    temporary = FileHandle::CreateUnique(temporaryPath);
    if (!temporary.IsOpen()) {
        temporaryPath.clear();
        // Only a directory that takes no new file for want of permission
        // leaves rewriting the target in place. Any other failure, a full
        // disk above all, fails the replacement and leaves the target be.
        const bool noPermission = errno == EACCES || errno == EPERM || errno == EROFS;
        if (!noPermission || !target.Truncate(0)) {
            target.Close();
        }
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
    replaced = replaced && std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0;
    if (replaced) {
        temporaryPath.clear();
        // A rename is only lasting once the directory that holds the name
        // is on disk.
        replaced = FileSystem::SyncDirectory(DirectoryOf(targetPath));
    }
    Discard();
    return replaced;
}

void ReplacementFile::Discard() {
    temporary.Close();
    if (!temporaryPath.empty()) {
        ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
    target.Close();
}
