#pragma once

#include "MaintenanceOutcome.h"

#include <cstdint>
#include <functional>
#include <string>

// Backup and restore of the whole data folder as one file: a tar archive
// compressed with zstd, holding the store's folders and files under data/
// and, as its last entry, a manifest (MANIFEST) that lists every folder,
// and every file with its size and SHA-256, with the program's version and
// the time of the backup. Only the names the store makes are carried (see
// StoreNames); the quarantine of the consistency check and the lock file
// stay out.

// Work done and work in all, in bytes.
using MaintenanceProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes the backup of data/ in the working directory to the archive path.
// The store is copied part by part, each part under the locks that its
// writers take (see StoreCopy), so other copies of the program go on saving
// meanwhile; a copy that a deletion made inconsistent is taken again, and
// the third attempt holds the locks of every record file at once. Whatever
// the store's names hold that cannot be carried whole (a link, a pipe, a
// file that cannot be read...) refuses the backup with every such path and
// its cause. A destination inside data/ is refused. The archive is written
// under a temporary name beside the path, flushed and renamed, so that a
// crash never leaves part of an archive under the path; a failure removes
// the temporary file. A backup made records its time in data/ (see
// BackupTimes); a time that cannot be recorded leaves the backup done, with
// a warning.
[[nodiscard]] MaintenanceOutcome BackUpStore(const std::string& archivePath,
                                             const MaintenanceProgress& progress = {});

// The name of the manifest inside the archive.
inline const std::string manifestName = "MANIFEST";
// Its first line, which marks a Vaskolin backup.
inline const std::string manifestHeader = "Vaskolin zaloha 1";
