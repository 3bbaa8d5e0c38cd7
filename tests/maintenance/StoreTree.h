#pragma once

#include "TempWorkDir.h"
#include "maintenance/StoreNames.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Every folder and file below a root by its relative path, a file with its
// bytes, for comparing whole data folders.
inline std::map<std::string, std::string> TreeOf(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = std::filesystem::relative(entry.path(), root).string();
        tree[path] = entry.is_directory() ? "<dir>" : ReadWholeFile(entry.path());
    }
    return tree;
}

// The same for a data folder without the files that no backup carries:
// the lock file, which any writer creates, and the times of the last backup
// and reminder, which every backup and restore sets.
inline std::map<std::string, std::string> DataTreeOf(const std::filesystem::path& data) {
    auto tree = TreeOf(data);
    tree.erase("store.lock");
    tree.erase(lastBackupName);
    tree.erase(lastReminderName);
    return tree;
}

// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
