#include "StoreContents.h"

#include "StoreNames.h"
#include "platform/Directory.h"

#include <algorithm>

namespace {

void Gather(const Directory& directory, const std::string& path, StoreContents& contents) {
    contents.directories.push_back(path);
    auto entries = directory.List();
    if (!entries) {
        contents.readable = false;
        return;
    }
    std::sort(entries->begin(), entries->end(),
              [](const Directory::Entry& a, const Directory::Entry& b) { return a.name < b.name; });
    for (const Directory::Entry& entry : *entries) {
        const std::string inner = path + "/" + entry.name;
        if (entry.kind == Directory::Kind::Directory && IsStoreDirectoryPath(inner)) {
            Gather(directory.Child(entry.name), inner, contents);
        } else if (entry.kind == Directory::Kind::File && IsStoreFilePath(inner)) {
            const auto status = directory.StatusOf(entry.name);
            const std::uint64_t size = status ? status->size : 0;
            contents.files.push_back({inner, size});
            contents.totalSize += size;
        }
    }
}

} // namespace

StoreContents ListStoreContents() {
    StoreContents contents;
    const Directory data = Directory::Open("data");
    if (!data.IsOpen()) {
        contents.readable = false;
        return contents;
    }
    Gather(data, "data", contents);
    return contents;
}
