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
