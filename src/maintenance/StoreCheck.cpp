#include "StoreCheck.h"

#include "FolderCheck.h"
#include "FolderLocks.h"
#include "MaintenanceTexts.h"
#include "MoveCheck.h"
#include "store/DataPaths.h"

namespace {

using Kind = StoreFinding::Kind;

// Judges the folder under its locks, then each folder that its records
// name, the locks of one let go before the next is judged: another copy
// waits for the check no longer than one folder takes.
class StoreWalk {
public:
    std::vector<StoreFinding> findings;

    void Walk(const std::string& folder) {
        FolderFindings found;
        {
            const FolderLocks locks(folder);
            if (!locks.IsHeld()) {
                NotLocked(folder, locks);
                return;
            }
            found = CheckFolder(folder);
        }
        findings.insert(findings.end(), found.findings.begin(), found.findings.end());
        for (const std::string& inner : found.folders) {
            Walk(inner);
            if (stopped) {
                return;
            }
        }
    }

private:
    // Another copy kept a lock: what the folder holds stays unjudged, and
    // when it was the users file's, which every folder's locks begin with,
    // so does the rest. A lock file that cannot be used at all ends the
    // walk; what data/ holds beside its records, the lock file among them,
    // says why.
    void NotLocked(const std::string& folder, const FolderLocks& locks) {
        if (locks.Failure() == OpenFailure::Busy) {
            findings.push_back({Kind::BusyRecordFile, locks.RecordFileNotLocked()});
            stopped = locks.RecordFileNotLocked() == DataPaths::usersFile;
            return;
        }
        stopped = true;
        findings.push_back({Kind::LocksUnusable, DataPaths::lockFile});
        if (LevelOf(folder) == StoreLevel::Data) {
            const auto own = CheckOwnFiles(folder);
            findings.insert(findings.end(), own.begin(), own.end());
        }
    }

    bool stopped = false;
};

// The finding's text in the table.
MaintenanceText TextOfFinding(Kind kind) {
    using T = MaintenanceText;
    switch (kind) {
    case Kind::TornRecordFile:
        return T::FindingTornRecordFile;
    case Kind::MissingDirectory:
        return T::FindingMissingDirectory;
    case Kind::MissingFile:
        return T::FindingMissingFile;
    case Kind::Orphan:
        return T::FindingOrphan;
    case Kind::Leftover:
        return T::FindingLeftover;
    case Kind::ImpossibleSampleFile:
        return T::FindingImpossibleSampleFile;
    case Kind::ImpossibleNotesFile:
        return T::FindingImpossibleNotesFile;
    case Kind::WrongKind:
        return T::FindingWrongKind;
    case Kind::LooseMode:
        return T::FindingLooseMode;
    case Kind::UnreadableRecordFile:
        return T::FindingUnreadableRecordFile;
    case Kind::BusyRecordFile:
        return T::FindingBusyRecordFile;
    case Kind::UnreadableFolder:
        return T::FindingUnreadableFolder;
    case Kind::TwinIsRecordFile:
        return T::FindingTwinIsRecordFile;
    case Kind::LocksUnusable:
        return T::FindingLocksUnusable;
    case Kind::UnfinishedMove:
        return T::FindingUnfinishedMove;
    case Kind::PatientAtTwoDoctors:
        return T::FindingPatientAtTwoDoctors;
    }
    return T::FindingOrphan;
}

QString OctalMode(unsigned mode) {
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

} // namespace

std::vector<StoreFinding> CheckStore() {
    StoreWalk walk;
    if (CheckDataFolder(walk.findings)) {
        walk.Walk(DataPaths::dataDirectory);
        const std::vector<StoreFinding> moves = CheckMoves();
        walk.findings.insert(walk.findings.end(), moves.begin(), moves.end());
    }
    return walk.findings;
}

QString FindingText(const StoreFinding& finding) {
    QStringList modes;
    if (finding.kind == Kind::LooseMode) {
        modes << OctalMode(finding.mode) << OctalMode(finding.wantedMode);
    }
    modes << finding.arguments;
    return DialogText({TextOfFinding(finding.kind), modes, QString::fromStdString(finding.path)});
}
