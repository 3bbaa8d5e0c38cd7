#include "StoreCheck.h"

#include "FolderCheck.h"
#include "FolderLocks.h"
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

QString OctalMode(unsigned mode) {
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

} // namespace

std::vector<StoreFinding> CheckStore() {
    StoreWalk walk;
    if (CheckDataFolder(walk.findings)) {
        walk.Walk(DataPaths::dataDirectory);
    }
    return walk.findings;
}

QString FindingText(const StoreFinding& finding) {
    const QString path = QString::fromStdString(finding.path);
    switch (finding.kind) {
    case Kind::TornRecordFile:
        return QStringLiteral("Soubor záznamů nemá délku celých záznamů: %1").arg(path);
    case Kind::MissingDirectory:
        return QStringLiteral("Záznam odkazuje na chybějící složku: %1").arg(path);
    case Kind::MissingFile:
        return QStringLiteral("Záznam odkazuje na chybějící soubor: %1").arg(path);
    case Kind::Orphan:
        return QStringLiteral("Na soubor nebo složku neodkazuje žádný záznam: %1").arg(path);
    case Kind::Leftover:
        return QStringLiteral("Zbytek přerušeného zápisu: %1").arg(path);
    case Kind::ImpossibleSampleFile:
        return QStringLiteral("Soubor vzorků nemožné délky: %1").arg(path);
    case Kind::ImpossibleNotesFile:
        return QStringLiteral("Soubor poznámek nemožné délky: %1").arg(path);
    case Kind::WrongKind:
        return QStringLiteral("Odkaz nebo jiný druh souboru, než kam patří: %1").arg(path);
    case Kind::LooseMode:
        return QStringLiteral("Přístupová práva %1 místo %2: %3")
            .arg(OctalMode(finding.mode), OctalMode(finding.wantedMode), path);
    case Kind::UnreadableRecordFile:
        return QStringLiteral("Soubor záznamů nelze přečíst, a proto nebylo posouzeno, na co "
                              "odkazuje: %1")
            .arg(path);
    case Kind::BusyRecordFile:
        return QStringLiteral("Soubor záznamů právě používá jiná kopie programu, a proto nebylo "
                              "posouzeno, na co odkazuje: %1")
            .arg(path);
    case Kind::UnreadableFolder:
        return QStringLiteral("Složku nelze přečíst, a proto nebyl posouzen její obsah: %1")
            .arg(path);
    case Kind::TwinIsRecordFile:
        return QStringLiteral("Záložní kopie není samostatný soubor, jen druhé jméno souboru "
                              "záznamů: %1")
            .arg(path);
    case Kind::LocksUnusable:
        return QStringLiteral("Zámky datové složky nelze použít, a proto nebyla data dále "
                              "kontrolována: %1")
            .arg(path);
    }
    return path;
}
