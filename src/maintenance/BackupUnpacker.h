#pragma once

#include "Backup.h"

#include <QDateTime>
#include <QString>

#include <string>

class FileHandle;

// Why a restore refuses a backup, naming what is wrong.
struct Refusal {
    MaintenanceMessage message;
};

// Unpacks a backup archive into a new folder in the working directory
// (`folderName`, "data/0/3" lying in it as "<folderName>/0/3"), reading
// the archive twice. The first reading writes nothing: it checks every
// entry's kind and name (only the store's own folders and files under
// data/: no link, device, absolute path or ".."), its size against the
// store's limit for that file, and their number, and reads the manifest
// (the last entry) within its limits (see BackupManifest). The second
// checks each entry against the manifest before a byte of it is written:
// listed, not yet unpacked, of the listed size; and each file's SHA-256
// once written. Nothing missing and nothing extra. Throws a Refusal at the
// first fault; what was unpacked stays for the caller to remove. Returns
// when the backup was made, invalid when its manifest does not say.
[[nodiscard]] QDateTime UnpackBackup(FileHandle& archiveFile, const std::string& folderName,
                                     const MaintenanceProgress& progress);
