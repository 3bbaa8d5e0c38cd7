#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The names the store itself makes under data/, level by level: its
// record and setting files, the doctors' numbered folders with their
// patients files, colours, marker keys and notes, the recovery file of an
// interrupted run with its markers (in data/ or a doctor's folder), the
// audit log and its rotated older part (see AuditLog), and the patients'
// numbered folders with their measurement index, sample files, notes and
// markers. A backup carries
// these and nothing else, and a restore accepts nothing else. Paths are
// relative to the working directory ("data/0/3/2.mer") and separated by
// "/" alone.
bool IsStoreDirectoryPath(const std::string& path);
bool IsStoreFilePath(const std::string& path);

// The most folders and files a backup may hold: a clinic's hundred
// thousand runs with their notes and patients, and room to spare. A
// restore refuses an archive or a manifest with more, and a backup a data
// folder with more.
inline constexpr std::size_t mostStoreEntries = 250000;

// The longest that the file at this store path can be as the program
// writes it: a run's samples, a notes box, a recovery file, a record file
// of as many records as a backup may hold entries, a few bytes of a
// setting. A backup refuses a longer file, and a restore never writes one.
std::uint64_t LargestStoreFile(const std::string& path);

// Files that data/ holds beside the store, which a backup leaves out and a
// restore never brings: they tell about the folder, not the doctors' data.
// When the folder was last backed up, and when the program last reminded
// of a backup (see BackupTimes).
inline const std::string lastBackupName = "zaloha.per";
inline const std::string lastReminderName = "pripominka.per";
