#pragma once

#include <functional>
#include <optional>
#include <string>

// The folders the program keeps for the user who runs it: its home, where
// its data/ folder lives, and the private folder of its single-copy socket.
namespace UserFolders {

// Reads one environment variable; nothing when it is unset or empty.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// The program's home: $VASKOLIN_HOME when set, else "vaskolin" in the
// user's data folder ($XDG_DATA_HOME, ~/.local/share when that is unset or
// not an absolute path). Nothing when neither the variables nor the home
// folder tell where.
std::optional<std::string> ProgramHome(const Environment& environment = ProcessEnvironment);

struct FolderFailure {
    std::string folder; // the folder that could not be made
    std::string cause;  // the system's words for why
};

// Creates the folder with any missing parents, like "mkdir -p", each new
// one open to its owner only; folders that exist keep their modes. Nothing
// when the folder is there afterwards, else which one failed and why.
std::optional<FolderFailure> MakeFolders(const std::string& path);

// Creates the folder, with any missing parents, open to its owner only,
// and makes it the working directory. A folder that exists keeps its mode.
bool EnterFolder(const std::string& path);

// The folder for the single-copy socket: $XDG_RUNTIME_DIR when it is the
// user's own private folder; else the folder the system keeps for the
// user's sessions (/run/user/<uid>) when it is his own and private, so that
// a copy started without the variable (su - user) still finds the copy of
// his desktop session; else "vaskolin" in the user's cache folder
// ($XDG_CACHE_HOME, ~/.cache), created open to its owner only and refused
// when someone else owns it or others may enter it. Nothing when no such
// folder can be had.
std::optional<std::string> RuntimeFolder(const Environment& environment = ProcessEnvironment,
                                         const std::string& sessionFolders = "/run/user");

} // namespace UserFolders
