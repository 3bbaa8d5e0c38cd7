// A backup archive holds the input, and a restore reads it beside a sound
// data tree. It either refuses it, leaving data/ as it was and nothing
// beside it, or restores it: data/ then holds only the store's own folders
// and files, none longer than the program writes it, and the old data are
// kept whole beside it. Neither reading may throw.

#include "FuzzedStore.h"
#include "maintenance/Restore.h"
#include "maintenance/RestoreSwap.h"
#include "maintenance/StoreNames.h"
#include "store/FilePrimitives.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string archiveName = "zaloha.tar.zst";

// Every folder and file below the root by its path from the root, a file
// with its bytes; the lock file, which any restore creates, left out.
std::map<std::string, std::string> TreeUnder(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = fs::relative(entry.path(), root).string();
        if (path == "store.lock") {
            continue;
        }
        tree[path] = entry.is_directory() ? "(directory)" : ReadWholeFile(entry.path());
    }
    return tree;
}

// The names beside data/, but for the restores' mark, which stays there
// empty once no restore is under way.
std::vector<std::string> NamesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name == restoreMarkName) {
            Require(fs::file_size(entry.path()) == 0, "no restore is left under way");
            continue;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsRestoredEntry(const fs::directory_entry& entry) {
    const std::string path = entry.path().string();
    if (entry.is_symlink()) {
        return false;
    }
    if (entry.is_directory()) {
        return IsStoreDirectoryPath(path);
    }
    if (!entry.is_regular_file()) {
        return false;
    }
    if (path == "data/" + lastBackupName || path == "data/store.lock") {
        return true;
    }
    return IsStoreFilePath(path) && entry.file_size() <= LargestStoreFile(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedStore store(archiveName, InputBytes(data, size));
    WriteWholeFile("data/0/3/mer.per", "");
    const auto before = TreeUnder("data");

    MaintenanceOutcome outcome;
    try {
        outcome = RestoreStore(archiveName);
    } catch (...) {
        Require(false, "a restore throws nothing");
    }
    Require(!outcome.Text().isEmpty(), "a restore says what it did");
    const auto names = NamesHere();
    if (!outcome.done) {
        Require(TreeUnder("data") == before, "a refused restore leaves data/ as it was");
        Require(names == std::vector<std::string>{"data", archiveName},
                "a refused restore leaves nothing beside data/");
        return 0;
    }
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        Require(IsRestoredEntry(entry), "a restore brings only the store's own names");
    }
    Require(names.size() == 3 && names[0] == "data" &&
                names[1].rfind("data.pred-obnovou-", 0) == 0 && names[2] == archiveName,
            "a restore keeps the old data beside the restored");
    Require(TreeUnder(names[1]) == before, "the old data are kept whole");
    return 0;
}
