/*
 * Recognises and makes temporary names (a target, a dot and six characters from uniqueCharacters)
 * and sweeps leftovers from a directory. A temporary is a leftover when its target can be
 * read-locked at once or is gone. RemoveLeftoverTemporariesOnce records each directory's absolute
 * path in a process-wide set guarded by a mutex, so each directory is swept only the first time;
 * ForgetSweptFolders empties that set.
 */
#include "LeftoverTemporaries.h"

#include "Directory.h"
#include "FileHandle.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

namespace {

constexpr std::size_t uniqueLength = 6;
constexpr std::string_view uniqueCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsUniqueCharacter(char c) {
    return uniqueCharacters.find(c) != std::string_view::npos;
}

// The target's name when the name is a temporary one, else empty.
std::string TargetOfTemporary(const std::string& name) {
    // At least one character must come before the dot: "log.abc123" has ten characters, a dot at
    // index 3 and a six-character tail, and gives "log"; ".abc123" is too short.
    if (name.size() < uniqueLength + 2 || name[name.size() - uniqueLength - 1] != '.') {
        return {};
    }
    const std::string_view unique = std::string_view(name).substr(name.size() - uniqueLength);
    if (!std::all_of(unique.begin(), unique.end(), IsUniqueCharacter)) {
        return {};
    }
    return name.substr(0, name.size() - uniqueLength - 1);
}

// The folders swept once already, by their absolute paths.
struct SweptFolders {
    std::mutex guard;
    std::set<std::string> paths;
};

SweptFolders& Swept() {
    static SweptFolders swept;
    return swept;
}

} // namespace

bool IsTemporaryName(const std::string& name) {
    return !TargetOfTemporary(name).empty();
}

void RemoveLeftoverTemporariesOnce(const Directory& directory, const std::string& heldByCaller) {
    SweptFolders& swept = Swept();
    const std::string path = directory.AbsolutePath();
    {
        const std::lock_guard<std::mutex> lock(swept.guard);
        // The path is marked as swept before the sweep, and the mutex is released before the sweep
        // runs, so a second caller for the same path returns at once; a path that cannot be told
        // is never swept.
        if (path.empty() || !swept.paths.insert(path).second) {
            return;
        }
    }
    RemoveLeftoverTemporaries(directory, heldByCaller);
}

void ForgetSweptFolders() {
    SweptFolders& swept = Swept();
    const std::lock_guard<std::mutex> lock(swept.guard);
    swept.paths.clear();
}

std::string TemporaryNameFor(const std::string& targetName) {
    // One generator per thread, seeded once, so concurrent callers share no state.
    thread_local std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> pick(0, uniqueCharacters.size() - 1);
    std::string name = targetName + ".";
    for (std::size_t i = 0; i < uniqueLength; ++i) {
        name += uniqueCharacters[pick(random)];
    }
    return name;
}

bool IsLeftoverTemporary(const Directory& directory, const std::string& name) {
    const std::string target = TargetOfTemporary(name);
    if (target.empty() || directory.KindOf(name) != Directory::Kind::File) {
        return false;
    }
    // A read lock is refused exactly while a writer holds the target.
    const FileHandle held = FileHandle::OpenIn(
        directory, target, FileHandle::Access::Read, FileHandle::Creation::MustExist,
        FileHandle::Sharing::SharedRead, std::chrono::milliseconds(0));
    // Any other failure, Busy included, keeps the file.
    return held.IsOpen() || held.Failure() == OpenFailure::Missing;
}

void RemoveLeftoverTemporaries(const Directory& directory, const std::string& heldByCaller) {
    const auto entries = directory.List();
    if (!entries) {
        return;
    }
    for (const Directory::Entry& entry : *entries) {
        const std::string target = TargetOfTemporary(entry.name);
        if (entry.kind != Directory::Kind::File || target.empty()) {
            continue;
        }
        // The caller's own target would look held, because the caller holds its lock.
        if (target == heldByCaller || IsLeftoverTemporary(directory, entry.name)) {
            directory.RemoveFile(entry.name);
        }
    }
}
