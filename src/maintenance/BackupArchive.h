#pragma once

#include <archive.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class FileHandle;

// The archive of a backup as it is written: a tar (pax) stream compressed
// with zstd into an open file, entry by entry, and as its last entry the
// manifest that lists every folder, and every file with its size and
// SHA-256 (see Backup.h). Each call is false once a write has failed.
class BackupArchive {
public:
    explicit BackupArchive(FileHandle& file);

    bool AddDirectory(const std::string& path);
    bool AddFile(const std::string& path, std::string_view bytes);
    // Writes the manifest and the end of the stream.
    bool Finish();

    std::size_t FileCount() const { return files; }
    std::size_t EntryCount() const { return entries; }

private:
    bool AddEntry(const std::string& path, unsigned type, std::string_view bytes);

    std::unique_ptr<archive, int (*)(archive*)> out;
    bool sound = false;
    std::string manifest;
    std::size_t files = 0;
    std::size_t entries = 0;
};
