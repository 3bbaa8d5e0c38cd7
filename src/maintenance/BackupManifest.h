#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The manifest of a backup (see Backup.h) as a restore reads it, line by
// line as it comes out of the archive: its first line marks a Vaskolin
// backup, "verze" and "cas" give the program's version and the time, and
// each "d <path>" or "f <sha256> <size> <path>" line lists a folder or a
// file. A line is taken only as the program writes it: a store name (see
// StoreNames), a SHA-256 of 64 hex digits, a size within the store's limit
// for that file, no name twice, and no more lines than a backup may hold
// entries, so that no manifest costs more memory than the largest store's.
struct BackupManifest {
    struct File {
        std::string sha256;
        std::uint64_t size = 0;
        bool unpacked = false;
    };

    std::map<std::string, bool> directories; // each with whether it was unpacked
    std::map<std::string, File> files;
    QDateTime madeAt; // invalid when the manifest does not say
};

// The most bytes a manifest may have: as many lines as a backup may hold
// entries, each as long as the longest the program writes.
std::uint64_t LargestManifest();

class ManifestReader {
public:
    // Takes the next bytes of the manifest; false at the first line that is
    // not one a backup writes, or when it has more than a backup may hold.
    bool Add(std::string_view bytes);

    // The manifest read; nothing when it is not a Vaskolin backup's (its
    // first line), or its last line is not sound.
    std::optional<BackupManifest> Finish();

    // What the fault was, for the message: whether the first line marked a
    // backup at all.
    bool IsBackup() const { return marked; }

private:
    bool TakeLine(std::string_view line);

    BackupManifest manifest;
    std::string pending;
    bool marked = false;
    bool first = true;
    bool sound = true;
};
