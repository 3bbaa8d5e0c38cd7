#pragma once

#include "StoreNames.h"

#include <QDateTime>

#include <optional>
#include <string>

// Moments kept in small files of data/ (see StoreNames): when the folder
// was last backed up, written by every backup, whether the program or
// vaskolin-admin took it, and when the program last reminded of a backup.
// Each file holds one moment in UTC as ISO 8601 text ("2026-12-16T02:30:00Z")
// and is replaced whole.

inline const std::string lastBackupFile = "data/" + lastBackupName;
inline const std::string lastReminderFile = "data/" + lastReminderName;

// The moment in the file; nothing when it is missing or holds no moment.
[[nodiscard]] std::optional<QDateTime> ReadMoment(const std::string& path);

// Replaces the file with the moment; false when it cannot be written.
[[nodiscard]] bool WriteMoment(const std::string& path, const QDateTime& moment);
