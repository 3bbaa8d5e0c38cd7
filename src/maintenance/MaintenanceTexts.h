#pragma once

#include "model/ErrorCode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>

// The texts that backup, restore and the consistency check tell, in Czech,
// each under its own name. A text may hold %1, %2... for its arguments,
// {file} for what it is about and {cause} for why that failed; spaces and
// line breaks at its ends join it to the text before or after it, as the
// data-management dialog shows them one after another.
enum class MaintenanceText : std::uint32_t {
    // Backup
    BackupSaved,
    OneFile,
    FewFiles,
    ManyFiles,
    BackupWhileWriting,
    BackupItemsRefused,
    BackupItem,
    BackupTooManyEntries,
    BackupFolderUnopenable,
    BackupIntoData,
    BackupFileUnwritable,
    BackupTimeNotRecorded,
    // The store's locks
    LocksWrongKind,
    LocksDenied,
    DataFolderMissing,
    LocksUnusable,
    // Restore
    ArchiveUnopenable,
    RestoreWhileRestoring,
    RestoreWhileWriting,
    RestoreRefused,
    Restored,
    OldDataKept,
    RestoredUnconfirmed,
    RestoreTimeNotRecorded,
    NotRenamable,
    SwapCannotFinish,
    SwapOldDataNotRenamed,
    SwapFinished,
    SwapUndoneBeforeReplacing,
    SwapUndone,
    SwapFoldersLost,
    SwapUnconfirmed,
    RestoreInProgress,
    // What a restore refuses in an archive
    NotABackup,
    Damaged,
    DamagedAsTheLibrarySays,
    FolderList,
    NotAllowed,
    TooManyEntries,
    ManifestTooLong,
    FileTooLong,
    FileNotListed,
    ListedFileMissing,
    // Why a file or folder could not be taken
    CauseMissing,
    CauseBusy,
    CauseLink,
    CauseNotRegularFile,
    CauseDenied,
    CauseDiskError,
    CauseFileNotFolder,
    CauseFolderNotFile,
    CauseDeviceNotFolder,
    CauseDeviceNotFile,
    CauseFolderUnreadable,
    CauseTooLong,
    // What the consistency check finds
    FindingTornRecordFile,
    FindingMissingDirectory,
    FindingMissingFile,
    FindingOrphan,
    FindingLeftover,
    FindingImpossibleSampleFile,
    FindingImpossibleNotesFile,
    FindingWrongKind,
    FindingLooseMode,
    FindingUnreadableRecordFile,
    FindingBusyRecordFile,
    FindingUnreadableFolder,
    FindingTwinIsRecordFile,
    FindingLocksUnusable,
    FindingUnfinishedMove,
    FindingPatientAtTwoDoctors,
    // Why a repair left a finding
    ReasonNotAFolder,
    ReasonNoQuarantine,
    ReasonFolderInUse,
    ReasonNotMoved,
    ReasonModeUnchangeable,
    ReasonWriting,
    ReasonLocksUnusable,
    ReasonTwinUnwritable,
    ReasonRecordsUnchanged,
    ReasonStandsInPlace,
    ReasonUnreadable,
    ReasonInUse,
    ReasonNoLocks,
    ReasonFailed,
    ReasonMoveMarkUnreadable,
    ReasonMoveDoctorMissing,
    ReasonMoveNotFinished,
};

// The text under the name, with its placeholders.
QString TextOf(MaintenanceText text);

// One thing that maintenance tells: a message of the program's error table
// or one of its own, with its arguments, what it is about and why.
struct MaintenanceMessage {
    std::variant<ErrorCode, MaintenanceText> code = MaintenanceText::Restored;
    QStringList arguments = {};
    QString file = {};
    QString cause = {};

    friend bool operator==(const MaintenanceMessage&, const MaintenanceMessage&) = default;
};

// The message as the data-management dialog shows it. A message of the
// error table shows its text alone, as the program's message boxes do.
QString DialogText(const MaintenanceMessage& message);

// The message as one line, for the standard error of vaskolin-admin:
// "<message>: <file>: <cause>", the file and the cause taken out of the
// text and put after it; without either where it has none.
QString LineText(const MaintenanceMessage& message);
