#include "Backup.h"

#include "BackupArchive.h"
#include "BackupTimes.h"
#include "FailureCause.h"
#include "FolderLocks.h"
#include "StoreContents.h"
#include "StoreCopy.h"
#include "StoreNames.h"
#include "model/ReportError.h"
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
    const char* noun = "souborů";
    if (count == 1) {
        noun = "soubor";
    } else if (count >= 2 && count <= 4) {
        noun = "soubory";
    }
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(noun));
}

// Copies taken part by part before the last, which holds the whole store.
constexpr int partwiseAttempts = 2;

QString LockRefusal(OpenFailure failure) {
    return failure == OpenFailure::Busy
               ? QStringLiteral("Data právě zapisuje jiná kopie programu. Zálohujte prosím znovu "
                                "za chvíli.")
               : LockFailureText(failure);
}

QString ProblemsText(const std::vector<StoreCopy::Problem>& problems) {
    QString text = QStringLiteral("Záloha nebyla uložena, tyto položky datové složky nelze "
                                  "zálohovat:");
    for (const StoreCopy::Problem& problem : problems) {
        text += QStringLiteral("\n%1: %2").arg(QString::fromStdString(problem.path), problem.cause);
    }
    return text;
}

// True when the folder is data/ or lies inside it, by where both really are.
bool IsInsideData(const Directory& folder) {
    const Directory data = Directory::Open(DataPaths::dataDirectory);
    const std::string dataPath = data.IsOpen() ? data.AbsolutePath() : std::string();
    const std::string folderPath = folder.AbsolutePath();
    return !dataPath.empty() &&
           (folderPath == dataPath || folderPath.rfind(dataPath + "/", 0) == 0);
}

// One attempt at the archive under its temporary name.
struct Attempt {
    enum class End { Written, Changed, Refused } end = End::Refused;
    QString refusal;
    std::size_t files = 0;
};

Attempt WriteArchive(FileHandle& file, bool lockEachPart, const MaintenanceProgress& progress,
                     std::uint64_t expectedBytes) {
    BackupArchive archive(file);
    StoreCopy copy(archive, lockEachPart, progress, expectedBytes);
    const bool ran = copy.Run();
    if (!ran && copy.LockFailure() != OpenFailure::None) {
        return {Attempt::End::Refused, LockRefusal(copy.LockFailure())};
    }
    if (!copy.Problems().empty()) {
        return {Attempt::End::Refused, ProblemsText(copy.Problems())};
    }
    // A restore takes no more: such a backup could never be restored.
    if (archive.EntryCount() > mostStoreEntries) {
        return {Attempt::End::Refused,
                QStringLiteral("Záloha nebyla uložena: datová složka má víc než %1 složek a "
                               "souborů, víc, než záloha pojme.")
                    .arg(mostStoreEntries)};
    }
    if (!ran || !archive.Finish() || !file.Flush()) {
        return {Attempt::End::Refused, ErrorText(ErrorCode::CannotWriteToDisk)};
    }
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
    if (!folder.IsOpen() || name.empty()) {
        return {false, QStringLiteral("Zálohu nelze uložit do souboru %1, jeho složku nelze "
                                      "otevřít: %2.")
                           .arg(path, CauseOf(folder.IsOpen() ? OpenFailure::WrongKind
                                                              : folder.Failure()))};
    }
    if (IsInsideData(folder)) {
        return {
            false,
            QStringLiteral("Zálohu nelze uložit do datové složky, kterou zálohuje: %1").arg(path)};
    }
    const std::uint64_t expectedBytes = StoreContentsSize();
    for (int attempt = 1;; ++attempt) {
        // The last attempt holds every record file: nothing can change.
        const bool lockEachPart = attempt <= partwiseAttempts;
        std::optional<RecordLock> everyRecordFile;
        if (!lockEachPart) {
            everyRecordFile.emplace(DataPaths::lockFile, RecordFileLock::patience);
            if (!everyRecordFile->IsHeld()) {
                return {false, LockRefusal(everyRecordFile->Failure())};
            }
        }
        const std::string temporaryName = TemporaryNameFor(name);
        Attempt written;
        {
            FileHandle file = FileHandle::CreateNew(folder, temporaryName);
            written = file.IsOpen()
                          ? WriteArchive(file, lockEachPart, progress, expectedBytes)
                          : Attempt{Attempt::End::Refused,
                                    QStringLiteral("Zálohu nelze uložit do souboru %1: %2.")
                                        .arg(path, CauseOf(file.Failure()))};
        }
        if (written.end == Attempt::End::Written &&
            !(folder.Rename(temporaryName, name) && folder.Sync())) {
            written = {Attempt::End::Refused, ErrorText(ErrorCode::CannotWriteToDisk)};
        }
        if (written.end != Attempt::End::Written) {
            folder.RemoveFile(temporaryName);
        }
        if (written.end == Attempt::End::Refused) {
            return {false, written.refusal};
        }
        if (written.end == Attempt::End::Written) {
            // Tells the login page, and the reminder, that a backup exists;
            // the backup stands even where data/ takes no new file.
            WriteMoment(lastBackupFile, QDateTime::currentDateTimeUtc());
            return {true, QStringLiteral("Záloha byla uložena do souboru %1 (%2).")
                              .arg(path, FileCount(written.files))};
        }
    }
}
