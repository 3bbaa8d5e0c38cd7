/*
 * Works out and prepares the folders the program uses for the running user. Variables are read
 * through an injected Environment function, and the account's home folder comes from the password
 * database when $HOME is missing. ProgramHome and RuntimeFolder both go through BaseFolder, which
 * prefers an absolute XDG variable and otherwise joins a fallback onto UserHome. MakeFolders
 * creates a path level by level with owner-only mode, and EnterFolder and RuntimeFolder build on
 * it. RuntimeFolder accepts a folder only when IsPrivateFolder finds a real directory owned by
 * this user with no group or other permission bits.
 */
#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace UserFolders {

namespace {

bool IsAbsolute(const std::string& path) {
    // A path counts as absolute only when it starts with '/'. An empty string never does, so empty
    // or relative variables fall through to the next source.
    return !path.empty() && path.front() == '/';
}

// $HOME, or the home folder of the user's account when it is unset.
std::optional<std::string> UserHome(const Environment& environment) {
    // A relative $HOME is passed over just like an unset one.
    if (auto home = environment("HOME"); home && IsAbsolute(*home)) {
        return home;
    }
    // getpwuid can return null and pw_dir is checked too, so an account with no entry or no home
    // yields nothing.
    const passwd* account = ::getpwuid(::getuid());
    if (account != nullptr && account->pw_dir != nullptr && IsAbsolute(account->pw_dir)) {
        return std::string(account->pw_dir);
    }
    return std::nullopt;
}

// An XDG base folder: the variable when it holds an absolute path, else
// the fallback under the user's home.
std::optional<std::string> BaseFolder(const Environment& environment, const char* variable,
                                      const char* fallbackInHome) {
    if (auto folder = environment(variable); folder && IsAbsolute(*folder)) {
        return folder;
    }
    if (auto home = UserHome(environment)) {
        // Example: with the variable unset and home /home/u, the fallback ".cache" gives
        // /home/u/.cache.
        return *home + "/" + fallbackInHome;
    }
    return std::nullopt;
}

// A real folder (not a link to one) of this user that nobody else may use.
bool IsPrivateFolder(const std::string& path) {
    struct stat status {};
    // lstat, not stat, so a symbolic link to a directory is refused rather than followed. The 077
    // mask rejects any group or other bit: mode 0700 passes and 0750 does not.
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

} // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty value is treated the same as an unset one, as Environment promises its callers.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<FolderFailure> MakeFolders(const std::string& path) {
    const auto failure = [](const std::string& folder, int error) {
        return FolderFailure{folder, std::generic_category().message(error)};
    };
    // Starting at index 1 keeps the leading '/' of an absolute path from giving an empty prefix.
    // For /a/b/c the loop makes /a and then /a/b, and the full path is made after the loop.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (const std::string folder = path.substr(0, slash);
            ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return failure(folder, errno);
        }
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return failure(path, errno);
    }
    // What already had the name may be a file.
    struct stat status {};
    // stat follows links, so here a link to a directory is accepted, unlike in IsPrivateFolder.
    if (::stat(path.c_str(), &status) != 0) {
        return failure(path, errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return failure(path, ENOTDIR);
    }
    return std::nullopt;
}

std::optional<std::string> ProgramHome(const Environment& environment) {
    // $VASKOLIN_HOME is taken as given, whether relative or not, unlike the XDG variables.
    if (auto home = environment("VASKOLIN_HOME")) {
        return home;
    }
    if (auto data = BaseFolder(environment, "XDG_DATA_HOME", ".local/share")) {
        return *data + "/vaskolin";
    }
    return std::nullopt;
}

bool EnterFolder(const std::string& path) {
    // chdir runs only when MakeFolders reports no failure, so a failed creation leaves the working
    // directory unchanged.
    return !MakeFolders(path).has_value() && ::chdir(path.c_str()) == 0;
}

std::optional<std::string> RuntimeFolder(const Environment& environment,
                                         const std::string& sessionFolders) {
    if (auto runtime = environment("XDG_RUNTIME_DIR");
        runtime && IsAbsolute(*runtime) && IsPrivateFolder(*runtime)) {
        return runtime;
    }
    // Example: uid 1000 with the default sessionFolders checks /run/user/1000.
    if (const std::string session = sessionFolders + "/" + std::to_string(::getuid());
        IsPrivateFolder(session)) {
        return session;
    }
    const auto cache = BaseFolder(environment, "XDG_CACHE_HOME", ".cache");
    if (!cache) {
        return std::nullopt;
    }
    const std::string folder = *cache + "/vaskolin";
    // MakeFolders also succeeds on a folder that was already there. The privacy check therefore
    // still runs and rejects one owned by someone else or open to others.
    if (MakeFolders(folder).has_value() || !IsPrivateFolder(folder)) {
        return std::nullopt;
    }
    return folder;
}

} // namespace UserFolders
