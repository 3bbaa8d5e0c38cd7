#pragma once

#include "Backup.h"

// Restores data/ in the working directory from a backup made by
// BackUpStore. Everything is verified before data/ is touched: the
// archive, the manifest, every entry's kind and name (only the store's own
// folders and files under data/: no link, device, absolute path or "..")
// and every file's size and SHA-256; nothing missing and nothing extra.
// Any fault refuses the restore with a message that names it, and data/
// stays as it was. A sound backup is unpacked into a new folder beside
// data/, flushed, and exchanged with data/ in one step, so that a crash
// leaves either the old folder or the restored one whole under data/; the
// old one is kept as data.pred-obnovou-<date>-<time>. The restored folder
// records the backup's own time as its last backup (see BackupTimes), and
// holds no reminder yet.
MaintenanceOutcome RestoreStore(const std::string& archivePath,
                                const MaintenanceProgress& progress = {});
