#pragma once

#include <string>

// Where the record store keeps its files, relative to the working
// directory, which start-up makes the program's home folder.
namespace DataPaths {

inline const std::string dataDirectory = "data";
inline const std::string usersFile = "data/drs.per";
inline const std::string usersTwin = "data/drszal.per";
inline const std::string lastLoginFile = "data/last.per";
// Where the locks of the record files lie (see RecordFileLock).
inline const std::string lockFile = "data/store.lock";

} // namespace DataPaths
