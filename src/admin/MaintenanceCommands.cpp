#include "MaintenanceCommands.h"

#include "AdminProgram.h"
#include "BackupNames.h"
#include "CommandLine.h"
#include "DataFolderOption.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/StoreCheck.h"
#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "store/AuditLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <ostream>

const char BackupUsage[] =
    "  vaskolin-admin backup [--keep N] [--data SLOŽKA] (SOUBOR | SLOŽKA/)\n"
    "      uloží zálohu celé datové složky do jednoho souboru; do složky (jméno\n"
    "      končí lomítkem, složka už existuje, nebo je dána volba --keep) pod\n"
    "      jménem vaskolin-RRRR-MM-DD_HHMMSS.tar.zst; chybějící složky vytvoří;\n"
    "      s --keep N pak ve složce ponechá N nejnovějších takových záloh\n";
const char RestoreUsage[] = "  vaskolin-admin restore [--data SLOŽKA] SOUBOR\n"
                            "      obnoví datovou složku ze zálohy; původní zůstane vedle ní\n";
const char CheckUsage[] = "  vaskolin-admin check [--repair] [--data SLOŽKA]\n"
                          "      vypíše nesrovnalosti v datové složce; s --repair přesune zbytky\n"
                          "      a osiřelé soubory do data/karantena a opraví přístupová práva;\n"
                          "      návratový kód 0, je-li vše v pořádku nebo opraveno\n";

namespace {

struct Options {
    QString file; // the archive of backup and restore, as the user wrote it
    bool repair = false;
    QString dataDirectory;
};

// The options, or WrongUsage thrown.
Options ReadOptions(const CommandLine& line, bool takesFile) {
    Options options;
    if (takesFile && line.operands.isEmpty()) {
        throw WrongUsage{QStringLiteral("chybí jméno souboru zálohy")};
    }
    if (line.operands.size() > (takesFile ? 1 : 0)) {
        throw WrongUsage{
            QStringLiteral("nadbytečný argument „%1“").arg(line.operands[takesFile ? 1 : 0])};
    }
    if (takesFile) {
        options.file = line.operands.front();
    }
    options.repair = line.Has("--repair");
    options.dataDirectory = line.Has("--data") ? line.Value("--data") : ProgramDataDirectory();
    return options;
}

// The path as an absolute one: the user's paths are taken before the
// working directory moves to the data folder's parent.
std::string Absolute(const QString& path) {
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).toStdString();
}

// How many archives --keep leaves in the folder, when it is given.
std::optional<int> ReadKeep(const CommandLine& line) {
    if (!line.Has("--keep")) {
        return std::nullopt;
    }
    bool number = false;
    const int keep = line.Value("--keep").toInt(&number);
    if (!number || keep < 1) {
        throw WrongUsage{QStringLiteral("--keep potřebuje počet záloh, celé číslo od 1")};
    }
    return keep;
}

// Where a backup goes: the file the user named, or a new archive in the
// folder he named. A name is a folder when it ends with a slash, names a
// folder that exists, or comes with --keep, which works on a folder.
struct BackupDestination {
    std::string folder;
    std::string archive;
};

BackupDestination ChooseDestination(const QString& named, bool keep) {
    const bool folder = keep || named.endsWith(QLatin1Char('/')) || QFileInfo(named).isDir();
    if (folder) {
        const std::string path = Absolute(named);
        return {path, path + "/" + ArchiveNameAt(QDateTime::currentDateTime())};
    }
    const std::string archive = Absolute(named);
    return {Absolute(QFileInfo(named).absolutePath()), archive};
}

// Deletes the program's archives in the folder beyond the newest `keep`,
// the one just made among those kept; every other file stays.
int KeepNewest(const BackupDestination& destination, int keep, std::ostream& out,
               std::ostream& err) {
    const Directory folder = Directory::Open(destination.folder);
    const auto entries = folder.IsOpen() ? folder.List() : std::nullopt;
    if (!entries) {
        err << "vaskolin-admin: Staré zálohy nelze vyhledat: " << destination.folder << ": "
            << FileSystem::LastFailureCause() << "\n";
        return Failed;
    }
    std::vector<std::string> archives;
    for (const Directory::Entry& entry : *entries) {
        if (entry.kind == Directory::Kind::File) {
            archives.push_back(entry.name);
        }
    }
    const std::string made = destination.archive.substr(destination.folder.size() + 1);
    int result = Done;
    for (const std::string& old : ArchivesBeyond(archives, made, keep)) {
        const std::string path = destination.folder + "/" + old;
        if (folder.RemoveFile(old)) {
            out << "Smazána starší záloha: " << path << "\n";
        } else {
            err << "vaskolin-admin: Starou zálohu nelze smazat: " << path << ": "
                << FileSystem::LastFailureCause() << "\n";
            result = Failed;
        }
    }
    return result;
}

MaintenanceProgress ReportingTo(std::ostream& err) {
    return [&err, lastPercent = -1](std::uint64_t done, std::uint64_t total) mutable {
        const int percent = total == 0 ? 100 : int(done * 100 / total);
        if (percent / 10 != lastPercent / 10) {
            err << "vaskolin-admin: " << percent << " %\n";
            lastPercent = percent;
        }
    };
}

// Each message on a line of its own: "vaskolin-admin: <message>: <file>:
// <cause>".
void PrintLines(const std::vector<MaintenanceMessage>& messages, std::ostream& err) {
    for (const MaintenanceMessage& message : messages) {
        err << "vaskolin-admin: " << LineText(message).toStdString() << "\n";
    }
}

// What was done goes to standard output as the dialog words it; a failure,
// an unconfirmed result and a warning go to standard error.
int Report(const MaintenanceOutcome& outcome, std::ostream& out, std::ostream& err) {
    if (outcome.Succeeded()) {
        QString text;
        for (const MaintenanceMessage& message : outcome.messages) {
            text += DialogText(message);
        }
        out << text.toStdString() << "\n";
    } else {
        PrintLines(outcome.messages, err);
    }
    PrintLines(outcome.warnings, err);
    return outcome.Succeeded() ? Done : Failed;
}

AuditObject ArchiveObject(const std::string& archive) {
    return {{QStringLiteral("archive"), QFile::decodeName(archive.c_str())}};
}

} // namespace

int RunBackup(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const Options options = ReadOptions(line, true);
    const std::optional<int> keep = ReadKeep(line);
    const BackupDestination destination = ChooseDestination(options.file, keep.has_value());
    if (!EnterDataDirectory(options.dataDirectory, err)) {
        return Failed;
    }
    if (const auto failure = UserFolders::MakeFolders(destination.folder)) {
        err << "vaskolin-admin: Složku pro zálohu nelze vytvořit: " << failure->folder << ": "
            << failure->cause << "\n";
        return Failed;
    }
    const int backedUp = Report(BackUpStore(destination.archive, ReportingTo(err)), out, err);
    if (backedUp == Done) {
        RecordAudit(auditByAdminTool, AuditAction::BackedUp, ArchiveObject(destination.archive));
    }
    if (backedUp != Done || !keep) {
        return backedUp;
    }
    return KeepNewest(destination, *keep, out, err);
}

int RunRestore(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const Options options = ReadOptions(line, true);
    const std::string archive = Absolute(options.file);
    if (!EnterDataDirectory(options.dataDirectory, err, DataFolderNeed::MayBeMade)) {
        return Failed;
    }
    const int restored = Report(RestoreStore(archive, ReportingTo(err)), out, err);
    // Into the restored log: the entries written since the backup stay in
    // the data folder put aside.
    if (restored == Done) {
        RecordAudit(auditByAdminTool, AuditAction::Restored, ArchiveObject(archive));
    }
    return restored;
}

int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const Options options = ReadOptions(line, false);
    if (!EnterDataDirectory(options.dataDirectory, err)) {
        return Failed;
    }
    const std::vector<StoreFinding> findings = CheckStore();
    for (const StoreFinding& finding : findings) {
        out << FindingText(finding).toStdString() << "\n";
    }
    if (findings.empty()) {
        out << "Datová složka je v pořádku.\n";
        return Done;
    }
    if (!options.repair) {
        return Failed;
    }
    const StoreRepair repair = RepairStore(findings);
    RecordAudit(auditByAdminTool, AuditAction::Repaired,
                {{QStringLiteral("count"), QString::number(repair.repaired)}});
    out << "Opraveno: " << repair.repaired << ", zbývá: " << repair.left.size() << "\n";
    if (repair.goneMeanwhile > 0) {
        out << "Mezitím pominulo: " << repair.goneMeanwhile << "\n";
    }
    for (const UnrepairedFinding& left : repair.left) {
        out << "Zbývá: " << FindingText(left.finding).toStdString() << " ("
            << left.reason.toStdString() << ")\n";
    }
    return repair.left.empty() ? Done : Failed;
}
