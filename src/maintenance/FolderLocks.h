#pragma once

#include "MaintenanceTexts.h"
#include "platform/OpenFailure.h"
#include "store/RecordFileLock.h"

#include <memory>
#include <string>
#include <vector>

// The levels of the store's folders, each with its record file: data/
// with the users file drs.per, a doctor's folder "data/3" with his
// patients file pac.per, a patient's folder "data/3/12" with his
// measurement index mer.per. Paths are those the store itself uses.
enum class StoreLevel { Data, Doctor, Patient };

// The level of a folder path, by the number of its names.
StoreLevel LevelOf(const std::string& folder);

// The record file of a folder: "data/3/pac.per" for "data/3".
std::string RecordFileOf(const std::string& folder);

// What keeps a folder of the store still while it is judged or repaired.
// Every writer of a name in data/ holds the users file's lock, of a name in
// a doctor's folder his patients file's, of a name in a patient's folder
// that patient's index's; and a folder itself is made and removed under
// the lock of the folder above. So the folder's own lock is taken with
// those of the folders above it, from the top down: no writer holds two,
// so none of them can be waiting for a lock held here while holding one
// wanted here. Each is waited for as a write waits for it.
class FolderLocks {
public:
    explicit FolderLocks(const std::string& folder);

    bool IsHeld() const { return failure == OpenFailure::None; }
    // Why not: Busy when another copy kept a lock past the wait.
    OpenFailure Failure() const { return failure; }
    // The record file whose lock was not had.
    const std::string& RecordFileNotLocked() const { return notLocked; }

private:
    std::vector<std::unique_ptr<RecordFileLock>> held;
    OpenFailure failure = OpenFailure::None;
    std::string notLocked;
};

// Why the store's locks cannot be had at all: for any failure but Busy,
// another copy's write, which each caller words for what it was about to
// do.
MaintenanceText LockFailureText(OpenFailure failure);
