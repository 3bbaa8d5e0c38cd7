/*
 * Adds up the sizes of the store's own files under data/, going down only into the store's own
 * folders; a file whose status cannot be read adds nothing.
 */
#include "StoreContents.h"

#include "StoreNames.h"
#include "platform/Directory.h"

namespace {

std::uint64_t SizeOf(const Directory& directory, const std::string& path) {
    std::uint64_t size = 0;
    for (const Directory::Entry& entry :
         directory.List().value_or(std::vector<Directory::Entry>{})) {
        const std::string inner = path + "/" + entry.name;
        // The name checks judge whole paths such as "data/0/3", so `inner` carries the path from
        // the working directory.
        if (entry.kind == Directory::Kind::Directory && IsStoreDirectoryPath(inner)) {
            size += SizeOf(directory.Child(entry.name), inner);
        } else if (entry.kind == Directory::Kind::File && IsStoreFilePath(inner)) {
            const auto status = directory.StatusOf(entry.name);
            size += status ? status->size : 0;
        }
    }
    return size;
}

} // namespace

std::uint64_t StoreContentsSize() {
    const Directory data = Directory::Open("data");
    return data.IsOpen() ? SizeOf(data, "data") : 0;
}
