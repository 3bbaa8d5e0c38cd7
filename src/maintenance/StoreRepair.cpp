/*
 * Repairs a list of findings from a store check, then checks the whole store again to report what
 * became of each. Loose modes are fixed first and unfinished patient moves finished, because
 * either can keep later steps from judging rightly. Orphans, leftovers and twins that are record
 * files are then grouped by folder, checked again under that folder's locks and handled there.
 * Orphans and leftovers are moved into a quarantine folder in data/ rather than deleted, and a
 * twin is rewritten from its record file. Each finding is keyed by kind and path, so duplicates
 * share one outcome and are counted once.
 */
#include "StoreCheck.h"

#include "FolderCheck.h"
#include "FolderLocks.h"
#include "MaintenanceTexts.h"
#include "MoveCheck.h"
#include "platform/Directory.h"
#include "store/DataPaths.h"
#include "store/DirectoryNumber.h"
#include "store/FilePrimitives.h"
#include "store/RecordFileLock.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

// Modes a repaired entry is set to: read and write for the owner alone, plus search for a
// directory.
constexpr unsigned ownerOnlyFile = 0600;
constexpr unsigned ownerOnlyDirectory = 0700;

using Kind = StoreFinding::Kind;
using FindingKey = std::pair<Kind, std::string>;

FindingKey KeyOf(const StoreFinding& finding) {
    return {finding.kind, finding.path};
}

// What became of one finding.
enum class AttemptEnd { Repaired, Gone, Failed };

struct Attempt {
    // Starts as Failed with no reason; each repair step overwrites it.
    AttemptEnd outcome = AttemptEnd::Failed;
    QString reason; // when it failed
};

// For "data/0/3" FolderOf gives "data/0" and NameOf gives "3"; both expect a slash in the path.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The name under which a moved path lies in the quarantine: its path in
// the data folder with "_" for "/", and a number added if that is taken.
std::string QuarantineName(const Directory& quarantine, const std::string& path) {
    // With data/ as the data folder, "data/0/3/2.mer" becomes "0_3_2.mer". If that name is taken,
    // "0_3_2.mer.1" is tried, then ".2", until KindOf finds nothing under the candidate.
    std::string name = path.substr(DataPaths::dataDirectory.size() + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    std::string candidate = name;
    for (int n = 1; quarantine.KindOf(candidate); ++n) {
        candidate = name + "." + std::to_string(n);
    }
    return candidate;
}

Attempt MoveToQuarantine(const std::string& path) {
    // The quarantine folder is made on first use. If data/ cannot be opened, quarantine stays a
    // closed Directory and the move fails.
    const Directory data = Directory::Open(DataPaths::dataDirectory);
    if (data.IsOpen() && !data.KindOf(quarantineFolder)) {
        data.MakeDirectory(quarantineFolder);
    }
    const Directory quarantine = data.IsOpen() ? data.Child(quarantineFolder) : Directory();
    if (!quarantine.IsOpen()) {
        // A quarantine name that is a link or not a folder gets its own reason; any other failure
        // to open it gets another.
        const bool wrongKind = quarantine.Failure() == OpenFailure::Link ||
                               quarantine.Failure() == OpenFailure::WrongKind;
        return {AttemptEnd::Failed, wrongKind ? TextOf(MaintenanceText::ReasonNotAFolder)
                                              : TextOf(MaintenanceText::ReasonNoQuarantine)};
    }
    // A folder that a record of another copy's stale view may still name
    // moves while no write into it can be in progress.
    const std::string folder = FolderOf(path);
    std::optional<RecordFileLock> inner;
    // Only a numbered folder whose parent is not a patient's folder takes the lock of its record
    // file. The optional keeps that lock held until return, so it spans the MoveTo. A lock that is
    // not held fails the attempt before anything moves.
    if (LevelOf(folder) != StoreLevel::Patient && IsDirectoryNumber(NameOf(path))) {
        inner.emplace(RecordFileOf(path));
        if (!inner->IsHeld()) {
            return {AttemptEnd::Failed, TextOf(MaintenanceText::ReasonFolderInUse)};
        }
    }
    const Directory directory = Directory::Open(folder);
    if (!directory.IsOpen() ||
        !directory.MoveTo(NameOf(path), quarantine, QuarantineName(quarantine, path))) {
        return {AttemptEnd::Failed, TextOf(MaintenanceText::ReasonNotMoved)};
    }
    return {AttemptEnd::Repaired, {}};
}

Attempt FixMode(const StoreFinding& finding) {
    const auto [directory, name] = Directory::OfPath(finding.path);
    const auto status = directory.IsOpen() ? directory.StatusOf(name) : std::nullopt;
    // A vanished entry or a link counts as Gone, so a link's mode is never changed.
    if (!status || status->kind == Directory::Kind::Link) {
        return {AttemptEnd::Gone, {}};
    }
    const unsigned wanted =
        status->kind == Directory::Kind::Directory ? ownerOnlyDirectory : ownerOnlyFile;
    // An entry already at the wanted mode needs nothing, so the result is Gone rather than
    // Repaired.
    if (status->mode == wanted) {
        return {AttemptEnd::Gone, {}};
    }
    if (!directory.SetMode(name, wanted)) {
        return {AttemptEnd::Failed, TextOf(MaintenanceText::ReasonModeUnchangeable)};
    }
    return {AttemptEnd::Repaired, {}};
}

QString LockReason(const FolderLocks& locks) {
    // Busy means another copy is writing; any other failure means the locks cannot be used at all.
    return locks.Failure() == OpenFailure::Busy ? TextOf(MaintenanceText::ReasonWriting)
                                                : TextOf(MaintenanceText::ReasonLocksUnusable);
}

// Judges the findings of one folder again under its locks and repairs
// those that still hold, before the locks are let go.
void RepairFolder(const std::string& folder, const std::vector<StoreFinding>& findings,
                  std::map<FindingKey, Attempt>& attempts) {
    // The locks live until return, so every re-check and repair below runs under them. If they
    // cannot be had, each of the folder's findings fails with the same reason.
    const FolderLocks locks(folder);
    if (!locks.IsHeld()) {
        for (const StoreFinding& finding : findings) {
            attempts[KeyOf(finding)] = {AttemptEnd::Failed, LockReason(locks)};
        }
        return;
    }
    std::set<FindingKey> current;
    for (const StoreFinding& finding : CheckFolder(folder).findings) {
        current.insert(KeyOf(finding));
    }
    for (const StoreFinding& finding : findings) {
        Attempt& attempt = attempts[KeyOf(finding)];
        // Only a finding that CheckFolder still reports under the locks is acted on; one it no
        // longer reports becomes Gone.
        if (current.count(KeyOf(finding)) == 0) {
            attempt = {AttemptEnd::Gone, {}};
        } else if (finding.kind == Kind::TwinIsRecordFile) {
            attempt =
                CopyToTwin(finding.path, RecordFileOf(folder))
                    ? Attempt{AttemptEnd::Repaired, {}}
                    : Attempt{AttemptEnd::Failed, TextOf(MaintenanceText::ReasonTwinUnwritable)};
        } else {
            attempt = MoveToQuarantine(finding.path);
        }
    }
}

// Why the repair leaves a kind of finding alone.
QString ReasonLeftAlone(Kind kind) {
    // Kinds the repair acts on fall through to the general failure reason. Such a finding reaches
    // this only when its attempt ended Gone, or was never made, and the final check still finds
    // it.
    switch (kind) {
    case Kind::TornRecordFile:
    case Kind::MissingDirectory:
    case Kind::MissingFile:
    case Kind::ImpossibleSampleFile:
    case Kind::ImpossibleNotesFile:
        return TextOf(MaintenanceText::ReasonRecordsUnchanged);
    case Kind::WrongKind:
        return TextOf(MaintenanceText::ReasonStandsInPlace);
    case Kind::UnreadableRecordFile:
    case Kind::UnreadableFolder:
        return TextOf(MaintenanceText::ReasonUnreadable);
    case Kind::BusyRecordFile:
        return TextOf(MaintenanceText::ReasonInUse);
    case Kind::LocksUnusable:
        return TextOf(MaintenanceText::ReasonNoLocks);
    case Kind::PatientAtTwoDoctors:
        return TextOf(MaintenanceText::ReasonMoveNotFinished);
    case Kind::UnfinishedMove:
    case Kind::Orphan:
    case Kind::Leftover:
    case Kind::LooseMode:
    case Kind::TwinIsRecordFile:
        break;
    }
    return TextOf(MaintenanceText::ReasonFailed);
}

} // namespace

StoreRepair RepairStore(const std::vector<StoreFinding>& findings) {
    std::map<FindingKey, Attempt> attempts;
    // Modes first: a loose directory may be among what is moved, and a
    // lock file or record file of mode 0000 keeps the rest from being
    // judged.
    for (const StoreFinding& finding : findings) {
        if (finding.kind == Kind::LooseMode) {
            attempts[KeyOf(finding)] = FixMode(finding);
        }
    }
    // A patient whose move did not end is at both doctors, or his files
    // are at the target with no record yet: the move is finished before
    // what it left is taken for orphans.
    for (const StoreFinding& finding : findings) {
        if (finding.kind == Kind::UnfinishedMove) {
            // FinishUnfinishedMove takes no finding, so each UnfinishedMove finding runs it again
            // and stores the outcome under its own key.
            const MoveRepair finished = FinishUnfinishedMove();
            attempts[KeyOf(finding)] = finished.finished
                                           ? Attempt{AttemptEnd::Repaired, {}}
                                           : Attempt{AttemptEnd::Failed, finished.reason};
        }
    }
    // std::map orders folders by path, so they are repaired one after another, each under its own
    // locks only.
    std::map<std::string, std::vector<StoreFinding>> byFolder;
    for (const StoreFinding& finding : findings) {
        if (finding.kind == Kind::Orphan || finding.kind == Kind::Leftover ||
            finding.kind == Kind::TwinIsRecordFile) {
            byFolder[FolderOf(finding.path)].push_back(finding);
        }
    }
    for (const auto& [folder, inFolder] : byFolder) {
        RepairFolder(folder, inFolder, attempts);
    }

    std::set<FindingKey> stillFound;
    // The whole store is checked again after all repairs, so the report describes the store as it
    // now is.
    for (const StoreFinding& finding : CheckStore()) {
        stillFound.insert(KeyOf(finding));
    }
    StoreRepair repair;
    std::set<FindingKey> counted;
    for (const StoreFinding& finding : findings) {
        const FindingKey key = KeyOf(finding);
        // A key already counted is skipped.
        if (!counted.insert(key).second) {
            continue;
        }
        const auto attempt = attempts.find(key);
        // Repaired counts as repaired even if the final check finds the key again. Otherwise a
        // finding still found is left, with the attempt's reason if it failed and the kind's
        // reason if not; one no longer found counts as gone meanwhile, attempted or not.
        if (attempt != attempts.end() && attempt->second.outcome == AttemptEnd::Repaired) {
            ++repair.repaired;
        } else if (stillFound.count(key) > 0) {
            const bool failed =
                attempt != attempts.end() && attempt->second.outcome == AttemptEnd::Failed;
            repair.left.push_back(
                {finding, failed ? attempt->second.reason : ReasonLeftAlone(finding.kind)});
        } else {
            ++repair.goneMeanwhile;
        }
    }
    return repair;
}
