#pragma once

#include "Backup.h"
#include "store/RecordFileLock.h"

#include <chrono>

// Restores data/ in the working directory from a backup made by
// BackUpStore. Everything is verified before data/ is touched: the
// archive, the manifest, every entry's kind and name (only the store's own
// folders and files under data/: no link, device, absolute path or "..")
// and every file's size and SHA-256; nothing missing and nothing extra;
// no file longer than the program writes it, no more entries than a
// backup may hold, each entry checked against the manifest before it is
// written (see UnpackBackup). Any fault refuses the restore with a message that names it, and data/
// stays as it was. The locks of every record file are held throughout, so
// no store write is lost to the folder put aside; a restore while another
// copy of the program keeps writing is refused, and so is a second restore
// while one is at work. A sound backup is unpacked into a new folder beside
// data/, flushed, and swapped with data/ (see RestoreSwap), so that a crash
// leaves data/ whole, the old folder or the restored one, or lets the next
// start finish the swap; the old one is kept as
// data.pred-obnovou-<date>-<time> ("-2", "-3" after it for more restores in
// the same second). What a restore killed during its unpacking left is
// removed by the next one. The
// restored folder records the backup's own time as its last backup (see
// BackupTimes), and holds no reminder yet. Another copy's hold of the
// record files or of the restores' mark is waited for up to `patience`.
[[nodiscard]] MaintenanceOutcome
RestoreStore(const std::string& archivePath, const MaintenanceProgress& progress = {},
             std::chrono::milliseconds patience = RecordFileLock::patience);
