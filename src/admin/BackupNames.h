#pragma once

#include <QDateTime>

#include <string>
#include <vector>

// The names that "vaskolin-admin backup" gives the archives it makes in a
// folder: "vaskolin-2026-12-17_023000.tar.zst", the local date and time of
// the backup, so that sorting the names sorts the backups by age. Only
// files with such names are ever deleted to keep the newest few.

std::string ArchiveNameAt(const QDateTime& time);

// Whether the name is one that ArchiveNameAt gives.
bool IsArchiveName(const std::string& name);

// Of the archive names in a folder, those to delete so that `keep` remain:
// the archive just made (`made`) and the newest others. Names that are no
// archive names are never among them.
std::vector<std::string> ArchivesBeyond(std::vector<std::string> names, const std::string& made,
                                        int keep);
