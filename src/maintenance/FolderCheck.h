#pragma once

#include "StoreCheck.h"

#include <string>
#include <vector>

// What the consistency check finds among one folder's own names: data/, a
// doctor's or a patient's folder (see FolderLocks for the levels).
struct FolderFindings {
    std::vector<StoreFinding> findings;
    // The folders that the folder's records name and that are there, to be
    // judged in turn.
    std::vector<std::string> folders;
};

// Judges the folder while its caller holds its FolderLocks, so that no
// write is half done in it: a file that no record names is then no file
// of a save in progress, which writes the files before the record. A
// record file that cannot be read is a finding of its own, and then
// nothing in the folder is taken for an orphan.
[[nodiscard]] FolderFindings CheckFolder(const std::string& folder);

// data/ itself in the working directory: false, after a finding, when it
// is missing, no folder or cannot be read.
[[nodiscard]] bool CheckDataFolder(std::vector<StoreFinding>& findings);

// Only the kinds and modes of the files that the folder holds beside its
// records, for when its locks cannot be had (the lock file among them).
[[nodiscard]] std::vector<StoreFinding> CheckOwnFiles(const std::string& folder);
