#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What of data/ in the working directory a backup carries: its folders,
// parents before children, and its files with their sizes, each by the
// store's own names only (see StoreNames), found without following a link.
struct StoreContents {
    struct File {
        std::string path;
        std::uint64_t size = 0;
    };
    std::vector<std::string> directories;
    std::vector<File> files;
    std::uint64_t totalSize = 0;
    bool readable = true; // false when a folder could not be listed
};

StoreContents ListStoreContents();
