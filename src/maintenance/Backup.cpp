/*
 * Writes a backup archive of the data store beside a chosen path, and tries again when the store
 * changes while it is copied. BackUpStore checks the destination folder and then loops over
 * attempts. Each attempt creates a new temporary file and hands it to WriteArchive, which runs a
 * StoreCopy into a BackupArchive and sorts the result into written, changed or refused. A written
 * archive is renamed onto the final name and the folder is synced; any other result removes the
 * temporary file. A changed result loops again, and attempts after partwiseAttempts hold the lock
 * of every record file while they copy.
 */
#include "Backup.h"

#include "BackupArchive.h"
#include "BackupTimes.h"
#include "FailureCause.h"
#include "FolderLocks.h"
#include "StoreContents.h"
#include "StoreCopy.h"
#include "StoreNames.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"
#include "store/RecordFileLock.h"

#include <QDateTime>

#include <optional>

namespace {

// "1 soubor", "3 soubory", "7 souborů": the count with the noun in the form
// Czech gives it after that number.
QString FileCount(std::size_t count) {
    // Czech forms: 1 takes OneFile, 2 to 4 take FewFiles, and every other count, 0 and 5 upward
    // included, takes ManyFiles.
    MaintenanceText words = MaintenanceText::ManyFiles;
    if (count == 1) {
        words = MaintenanceText::OneFile;
    } else if (count >= 2 && count <= 4) {
        words = MaintenanceText::FewFiles;
    }
    return TextOf(words).arg(count);
}

// Copies taken part by part before the last, which holds the whole store.
constexpr int partwiseAttempts = 2;

MaintenanceMessage LockRefusal(OpenFailure failure) {
    // Busy means a writer holds the lock, so it gets its own message; other lock failures take
    // their general text.
    return {failure == OpenFailure::Busy ? MaintenanceText::BackupWhileWriting
                                         : LockFailureText(failure)};
}

std::vector<MaintenanceMessage> RefusedItems(const std::vector<StoreCopy::Problem>& problems) {
    // A heading message first, then one message for each problem path with its cause.
    std::vector<MaintenanceMessage> told = {{MaintenanceText::BackupItemsRefused}};
    for (const StoreCopy::Problem& problem : problems) {
        told.push_back(
            {MaintenanceText::BackupItem, {}, QString::fromStdString(problem.path), problem.cause});
    }
    return told;
}

// True when the folder is data/ or lies inside it, by where both really are.
bool IsInsideData(const Directory& folder) {
    // Both paths come from opened directories, so a destination written another way still matches
    // data/. If data/ cannot be opened, its path is empty and nothing counts as inside it.
    const Directory data = Directory::Open(DataPaths::dataDirectory);
    const std::string dataPath = data.IsOpen() ? data.AbsolutePath() : std::string();
    const std::string folderPath = folder.AbsolutePath();
    // rfind at position 0 is a prefix test, and the added slash keeps a sibling such as data2 from
    // matching.
    return !dataPath.empty() &&
           (folderPath == dataPath || folderPath.rfind(dataPath + "/", 0) == 0);
}

// One attempt at the archive under its temporary name.
struct Attempt {
    // Refused is the default, so an attempt that is never set otherwise counts as failed.
    enum class End { Written, Changed, Refused } end = End::Refused;
    std::vector<MaintenanceMessage> refusal;
    std::size_t files = 0;
};

Attempt WriteArchive(FileHandle& file, const QString& path, bool lockEachPart,
                     const MaintenanceProgress& progress, std::uint64_t expectedBytes) {
    BackupArchive archive(file);
    StoreCopy copy(archive, lockEachPart, progress, expectedBytes);
    const bool ran = copy.Run();
    // A lock failure is reported before any item problems.
    if (!ran && copy.LockFailure() != OpenFailure::None) {
        return {Attempt::End::Refused, {LockRefusal(copy.LockFailure())}};
    }
    if (!copy.Problems().empty()) {
        return {Attempt::End::Refused, RefusedItems(copy.Problems())};
    }
    // A restore takes no more: such a backup could never be restored.
    if (archive.EntryCount() > mostStoreEntries) {
        return {Attempt::End::Refused,
                {{MaintenanceText::BackupTooManyEntries, {QString::number(mostStoreEntries)}}}};
    }
    // A copy that did not finish, or a stream that could not be closed or flushed, leaves an
    // archive that is not whole.
    if (!ran || !archive.Finish() || !file.Flush()) {
        return {Attempt::End::Refused, {NotWritten(path)}};
    }
    // Tested only after the archive is finished, so a changed attempt leaves a whole file that the
    // caller removes before taking the copy again.
    if (copy.Changed()) {
        return {Attempt::End::Changed, {}};
    }
    return {Attempt::End::Written, {}, archive.FileCount()};
}

} // namespace

MaintenanceOutcome BackUpStore(const std::string& archivePath,
                               const MaintenanceProgress& progress) {
    const auto [folder, name] = Directory::OfPath(archivePath);
    const QString path = QString::fromStdString(archivePath);
    // An unopenable folder reports its own failure; an open folder with no file name after it
    // counts as the wrong kind.
    if (!folder.IsOpen() || name.empty()) {
        return MaintenanceOutcome::NotDone(
            {{MaintenanceText::BackupFolderUnopenable,
              {},
              path,
              CauseOf(folder.IsOpen() ? OpenFailure::WrongKind : folder.Failure())}});
    }
    if (IsInsideData(folder)) {
        return MaintenanceOutcome::NotDone({{MaintenanceText::BackupIntoData, {}, path}});
    }
    // Measured once and used as the progress total in every attempt.
    const std::uint64_t expectedBytes = StoreContentsSize();
    for (int attempt = 1;; ++attempt) {
        // The last attempt holds every record file: nothing can change.
        const bool lockEachPart = attempt <= partwiseAttempts;
        // Declared inside the loop, so the lock on every record file is released at the end of
        // each attempt, after the rename.
        std::optional<RecordLock> everyRecordFile;
        if (!lockEachPart) {
            everyRecordFile.emplace(DataPaths::lockFile, RecordFileLock::patience);
            if (!everyRecordFile->IsHeld()) {
                return MaintenanceOutcome::NotDone({LockRefusal(everyRecordFile->Failure())});
            }
        }
        const std::string temporaryName = TemporaryNameFor(name);
        Attempt written;
        {
            // The file lives in its own block, so it is closed before the rename or removal that
            // follows.
            FileHandle file = FileHandle::CreateNew(folder, temporaryName);
            written = file.IsOpen()
                          ? WriteArchive(file, path, lockEachPart, progress, expectedBytes)
                          : Attempt{Attempt::End::Refused,
                                    {{MaintenanceText::BackupFileUnwritable,
                                      {},
                                      path,
                                      CauseOf(file.Failure())}}};
        }
        // Only a written archive is renamed. A failed rename or sync turns it into a refusal, so
        // the temporary file below is removed.
        if (written.end == Attempt::End::Written &&
            !(folder.Rename(temporaryName, name) && folder.Sync())) {
            written = {Attempt::End::Refused, {NotWritten(path)}};
        }
        if (written.end != Attempt::End::Written) {
            // A changed attempt removes its file too, before the next attempt creates a new one
            // under a fresh temporary name.
            folder.RemoveFile(temporaryName);
        }
        if (written.end == Attempt::End::Refused) {
            return MaintenanceOutcome::NotDone(std::move(written.refusal));
        }
        if (written.end == Attempt::End::Written) {
            // written.files counts only files added with AddFile, so folders and the manifest are
            // not included.
            MaintenanceOutcome saved = MaintenanceOutcome::Done(
                {{MaintenanceText::BackupSaved, {FileCount(written.files)}, path}});
            // Tells the login page, and the reminder, that a backup exists;
            // the backup stands even where data/ takes no new file.
            if (!WriteMoment(lastBackupFile, QDateTime::currentDateTimeUtc())) {
                // The warning's cause is always Other, since WriteMoment returns only success or
                // failure.
                saved.warnings.push_back({MaintenanceText::BackupTimeNotRecorded,
                                          {},
                                          AbsoluteName(lastBackupFile),
                                          CauseOf(OpenFailure::Other)});
            }
            return saved;
        }
    }
}
