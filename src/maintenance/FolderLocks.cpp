/*
 * Maps a store folder to its level and record file, and locks the record files of that folder and
 * of each folder above it, from data/ down. It gives up and drops every lock already taken at the
 * first lock that fails.
 */
#include "FolderLocks.h"

#include <algorithm>

// The level is found by counting slashes. "data" has none, "data/3" has one and "data/3/12" has
// two; any more also count as a patient's folder.
StoreLevel LevelOf(const std::string& folder) {
    switch (std::count(folder.begin(), folder.end(), '/')) {
    case 0:
        return StoreLevel::Data;
    case 1:
        return StoreLevel::Doctor;
    default:
        return StoreLevel::Patient;
    }
}

std::string RecordFileOf(const std::string& folder) {
    switch (LevelOf(folder)) {
    case StoreLevel::Data:
        return folder + "/drs.per";
    case StoreLevel::Doctor:
        return folder + "/pac.per";
    case StoreLevel::Patient:
        break;
    }
    return folder + "/mer.per";
}

FolderLocks::FolderLocks(const std::string& folder) {
    std::vector<std::string> folders;
    // For "data/3/12" this gives "data", then "data/3", then the folder itself, which is the order
    // in which the locks are taken.
    for (std::size_t slash = folder.find('/'); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        folders.push_back(folder.substr(0, slash));
    }
    folders.push_back(folder);
    for (const std::string& above : folders) {
        const std::string recordFile = RecordFileOf(above);
        held.push_back(std::make_unique<RecordFileLock>(recordFile));
        if (!held.back()->IsHeld()) {
            failure = held.back()->Failure();
            notLocked = recordFile;
            // Clearing destroys the locks already had, so a failed FolderLocks holds none.
            held.clear();
            return;
        }
    }
}

MaintenanceText LockFailureText(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::Link:
    case OpenFailure::WrongKind:
        return MaintenanceText::LocksWrongKind;
    case OpenFailure::Denied:
        return MaintenanceText::LocksDenied;
    case OpenFailure::Missing:
        return MaintenanceText::DataFolderMissing;
    case OpenFailure::None:
    case OpenFailure::Busy:
    case OpenFailure::Other:
        break;
    }
    return MaintenanceText::LocksUnusable;
}
