#include "ExportFile.h"

#include "LeftoverTemporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Attempts at a temporary name that no other file has.
constexpr int nameAttempts = 16;
// What any program asks for a new file; the umask takes away the rest.
constexpr mode_t newFileMode = 0666;
} // namespace

ExportFile::ExportFile(const std::string& targetPath) {
    auto [held, name] = Directory::OfPath(targetPath);
    directory = std::move(held);
    targetName = std::move(name);
    if (!directory.IsOpen()) {
        obstacle = Obstacle::NoFolder;
        return;
    }
    if (targetName.empty() || targetName == "." || targetName == "..") {
        obstacle = Obstacle::NotAFile;
        return;
    }
    const auto kind = directory.KindOf(targetName);
    if (kind && *kind != Directory::Kind::File) {
        obstacle = *kind == Directory::Kind::Link ? Obstacle::Link : Obstacle::NotAFile;
        return;
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::string candidate = TemporaryNameFor("." + targetName);
        file = OwnedDescriptor(::openat(directory.Descriptor(), candidate.c_str(),
                                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                        newFileMode));
        if (file.IsOpen()) {
            temporaryName = std::move(candidate);
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    obstacle = Obstacle::CannotCreate;
}

ExportFile::~ExportFile() {
    Discard();
}

bool ExportFile::Write(const void* buffer, std::size_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (IsOpen() && done < count) {
        const ssize_t n = ::write(file.Get(), bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return done == count;
}

std::string ExportFile::WriterPath() const {
    return "/proc/self/fd/" + std::to_string(file.Get());
}

bool ExportFile::Commit() {
    if (!IsOpen()) {
        return false;
    }
    // A write that the disk refused late shows here, in the flush or the
    // close, for whoever wrote it.
    bool whole = ::fsync(file.Get()) == 0;
    whole = file.Close() && whole;
    if (!whole || !directory.Rename(temporaryName, targetName)) {
        Discard();
        return false;
    }
    temporaryName.clear();
    // The new name lasts once the folder is on the disk. Some file systems
    // cannot flush a folder at all; the file is whole and in place then
    // all the same.
    directory.Sync();
    return true;
}

void ExportFile::Discard() {
    file.Close();
    if (!temporaryName.empty()) {
        directory.RemoveFile(temporaryName);
        temporaryName.clear();
    }
}
