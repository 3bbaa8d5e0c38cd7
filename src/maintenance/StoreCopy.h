#pragma once

#include "Backup.h"
#include "platform/OpenFailure.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BackupArchive;
class Directory;
class RecordLock;

// Copies data/ in the working directory into a backup archive one part at
// a time, each under the store's locks that guard it, so that other copies
// of the program go on saving meanwhile and wait at most for one part:
//  - a patient's folder (its measurement index, twin, runs and notes)
//    under the locks of drs.per, the doctor's pac.per and its mer.per;
//  - a doctor's own files (pac.per, paczal.per, the patients' notes, his
//    colours and recovery file) under those of drs.per and pac.per, after
//    his patients' folders, together with the folders of patients added
//    meanwhile;
//  - the files of data/ itself under the lock of drs.per, last, together
//    with the folders of doctors added meanwhile.
// Each record file so goes into the archive with exactly the folders and
// files it names. A part is read under its locks and written into the
// archive after they are let go, so that neither the compression nor a
// disk slow to take the writes makes another copy wait. A folder that was copied and then removed
// or replaced (a patient or doctor deleted meanwhile) would be in the archive without a record
// naming it: the copy is then marked changed, and the backup is taken again.
//
// Only the store's own names are carried (see StoreNames). Under such a
// name anything that cannot be carried as the program wrote it, a link, a
// pipe or device, a file where a folder belongs or the reverse, a folder
// that cannot be listed, a file that cannot be read or is longer than the
// program writes, is a problem, named with its cause; the copy goes on, so
// that all are named at once.
//
// The recovery file of a run is held by the run for as long as it lasts;
// it is read without its lock as it stands, which is a whole header and the
// samples put on the disk so far (a run appends them once a second), so
// that a backup taken while a doctor measures keeps that run up to then.
class StoreCopy {
public:
    struct Problem {
        std::string path;
        QString cause;
    };

    // lockParts false: the caller holds the locks of every record file.
    StoreCopy(BackupArchive& archive, bool lockParts, const MaintenanceProgress& progress,
              std::uint64_t expectedBytes);

    // False when the copy had to stop: a lock could not be had or the
    // archive not written (see LockFailure).
    bool Run();

    const std::vector<Problem>& Problems() const { return problems; }
    bool Changed() const { return changed; }
    // Why a lock could not be had; None when the archive failed.
    OpenFailure LockFailure() const { return lockFailure; }

private:
    bool TakeLocks(const std::string& path, int from, int to,
                   std::vector<std::unique_ptr<RecordLock>>& held);
    bool CopyFolder(const std::string& path, int level, int inherited, std::uint64_t& identity);
    void CopyFile(const Directory& folder, const std::string& path, const std::string& name);
    void Report(const std::string& path, const QString& cause);
    // Writes what was taken into the archive.
    bool WriteTaken();

    // A folder or file read under its part's locks, not yet written.
    struct Taken {
        std::string path;
        std::string bytes;
        bool directory = false;
    };

    BackupArchive& archive;
    bool lockParts;
    const MaintenanceProgress& progress;
    std::uint64_t expected;
    std::uint64_t copiedBytes = 0;
    std::vector<Taken> taken;
    std::vector<Problem> problems;
    bool changed = false;
    OpenFailure lockFailure = OpenFailure::None;
};
