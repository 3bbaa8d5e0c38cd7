#pragma once

#include <string>

// The names the store itself makes under data/, level by level: its
// record and setting files, the doctors' numbered folders with their
// patients files, colours and notes, the recovery file of an interrupted
// run (in data/ or a doctor's folder), and the patients' numbered folders
// with their measurement index, sample files and notes. A backup carries
// these and nothing else, and a restore accepts nothing else. Paths are
// relative to the working directory ("data/0/3/2.mer") and separated by
// "/" alone.
bool IsStoreDirectoryPath(const std::string& path);
bool IsStoreFilePath(const std::string& path);

// Files that data/ holds beside the store, which a backup leaves out and a
// restore never brings: they tell about the folder, not the doctors' data.
// When the folder was last backed up, and when the program last reminded
// of a backup (see BackupTimes).
inline const std::string lastBackupName = "zaloha.per";
inline const std::string lastReminderName = "pripominka.per";
