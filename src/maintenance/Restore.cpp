#include "Restore.h"

#include "BackupTimes.h"
#include "BackupUnpacker.h"
#include "FailureCause.h"
#include "FolderLocks.h"
#include "RestoreSwap.h"
#include "StoreNames.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"

#include <QDateTime>

namespace {

const std::string unpackedName = "data.obnova";

// Removes what restores that were killed before their swap left beside
// data/: their unpacked folders, which hold nothing but a part of a backup.
void RemoveUnfinishedRestores(const Directory& working) {
    for (const Directory::Entry& entry : working.List().value_or(std::vector<Directory::Entry>{})) {
        if (entry.kind == Directory::Kind::Directory && IsTemporaryName(entry.name) &&
            entry.name.substr(0, entry.name.rfind('.')) == unpackedName) {
            RemoveUnpacked(working, entry.name);
        }
    }
}

// "data.pred-obnovou-<date>-<time>", with "-2", "-3", ... after it when a
// restore in the same second already took that name.
std::string FreeNameForOldData(const Directory& working) {
    const std::string stamped =
        "data.pred-obnovou-" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::string name = stamped;
    for (int n = 2; working.KindOf(name).has_value(); ++n) {
        name = stamped + "-" + std::to_string(n);
    }
    return name;
}

} // namespace

MaintenanceOutcome RestoreStore(const std::string& archivePath, const MaintenanceProgress& progress,
                                std::chrono::milliseconds patience) {
    FileHandle archiveFile =
        FileHandle::Open(archivePath, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!archiveFile.IsOpen()) {
        return RefusedUntouched({MaintenanceText::ArchiveUnopenable,
                                 {},
                                 QString::fromStdString(archivePath),
                                 CauseOf(archiveFile.Failure())});
    }
    const Directory working = Directory::Open(".");
    if (!working.IsOpen()) {
        return RefusedUntouched(
            {ErrorCode::DiskAccess, {}, AbsoluteName("."), CauseOf(working.Failure())});
    }
    // Another restore waits here, so the leftovers below are never the
    // folder of one still running; what one stopped midway left is put
    // right first.
    FileHandle mark = TakeRestoreMark(working, patience);
    if (mark.Failure() == OpenFailure::Busy) {
        return RefusedUntouched({MaintenanceText::RestoreWhileRestoring});
    }
    if (!mark.IsOpen()) {
        return RefusedUntouched(NotWrittenHere(restoreMarkName));
    }
    if (const MaintenanceOutcome left = FinishStoppedSwap(working, mark); !left.done) {
        return left;
    }
    // No store write may happen from here on: it would go into the folder
    // that the restore puts aside.
    const bool hadData = working.KindOf(DataPaths::dataDirectory).has_value();
    const RecordLock everyRecordFile(DataPaths::lockFile, patience);
    if (hadData && everyRecordFile.Failure() == OpenFailure::Busy) {
        return RefusedUntouched({MaintenanceText::RestoreWhileWriting});
    }
    if (hadData && !everyRecordFile.IsHeld()) {
        return RefusedUntouched({LockFailureText(everyRecordFile.Failure())});
    }
    RemoveUnfinishedRestores(working);
    const std::string folderName = TemporaryNameFor(unpackedName);
    if (!working.MakeDirectory(folderName)) {
        return RefusedUntouched(NotWrittenHere(folderName));
    }
    // The restored data were last backed up when this backup was made; a
    // time that cannot be recorded only brings the next reminder sooner.
    bool timeRecorded = true;
    try {
        const QDateTime madeAt = UnpackBackup(archiveFile, folderName, progress);
        if (madeAt.isValid()) {
            timeRecorded = WriteMoment(folderName + "/" + lastBackupName, madeAt);
        }
        // The unpacked files and their names are on the disk before the
        // folder takes data/'s place.
        if (!working.Child(folderName).SyncFileSystem()) {
            throw Refusal{NotWrittenHere(folderName)};
        }
    } catch (const Refusal& refusal) {
        RemoveUnpacked(working, folderName);
        return RefusedUntouched(refusal.message);
    }

    MaintenanceOutcome restored;
    if (!hadData) {
        if (!working.Rename(folderName, DataPaths::dataDirectory)) {
            RemoveUnpacked(working, folderName);
            return RefusedUntouched(NotWrittenHere(DataPaths::dataDirectory));
        }
        restored = working.Sync() ? MaintenanceOutcome::Done({{MaintenanceText::Restored}})
                                  : RestoredUnconfirmed();
    } else {
        restored = SwapIntoData(working, mark, folderName, FreeNameForOldData(working));
    }
    if (restored.done && !timeRecorded) {
        restored.warnings.push_back({MaintenanceText::RestoreTimeNotRecorded});
    }
    return restored;
}
