#include "MaintenanceCommands.h"

#include "AdminProgram.h"
#include "DataFolderOption.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/StoreCheck.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <ostream>

const char BackupUsage[] = "  vaskolin-admin backup SOUBOR [--data SLOŽKA]\n"
                           "      uloží zálohu celé datové složky do jednoho souboru\n";
const char RestoreUsage[] = "  vaskolin-admin restore SOUBOR [--data SLOŽKA]\n"
                            "      obnoví datovou složku ze zálohy; původní zůstane vedle ní\n";
const char CheckUsage[] = "  vaskolin-admin check [--repair] [--data SLOŽKA]\n"
                          "      vypíše nesrovnalosti v datové složce; s --repair přesune zbytky\n"
                          "      a osiřelé soubory do data/karantena a opraví přístupová práva\n";

namespace {

struct Options {
    QString file; // the archive of backup and restore
    bool repair = false;
    QString dataDirectory = ProgramDataDirectory();
};

// The options, or nothing after saying what is wrong.
std::optional<Options> ReadOptions(const QStringList& arguments, bool takesFile, bool takesRepair,
                                   std::ostream& err) {
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--data") && i + 1 < arguments.size()) {
            options.dataDirectory = arguments[++i];
        } else if (argument == QLatin1String("--repair") && takesRepair) {
            options.repair = true;
        } else if (takesFile && options.file.isEmpty() && !argument.startsWith(QLatin1Char('-'))) {
            options.file = argument;
        } else {
            err << "vaskolin-admin: nesprávná volba „" << argument.toStdString() << "“\n";
            return std::nullopt;
        }
    }
    if (takesFile && options.file.isEmpty()) {
        err << "vaskolin-admin: chybí jméno souboru zálohy\n";
        return std::nullopt;
    }
    // The archive's path is the user's, taken before the working directory
    // moves to the data folder's parent.
    if (takesFile) {
        options.file = QFileInfo(options.file).absoluteFilePath();
    }
    return options;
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

int Report(const MaintenanceOutcome& outcome, std::ostream& out, std::ostream& err) {
    const bool succeeded = outcome.done && !outcome.unconfirmed;
    (succeeded ? out : err) << outcome.message.toStdString() << "\n";
    return succeeded ? Done : Failed;
}

} // namespace

int RunBackup(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const auto options = ReadOptions(arguments, true, false, err);
    if (!options) {
        return WrongUse;
    }
    if (!EnterDataDirectory(options->dataDirectory, err)) {
        return Failed;
    }
    return Report(BackUpStore(options->file.toStdString(), ReportingTo(err)), out, err);
}

int RunRestore(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const auto options = ReadOptions(arguments, true, false, err);
    if (!options) {
        return WrongUse;
    }
    if (!EnterDataDirectory(options->dataDirectory, err, DataFolderNeed::MayBeMade)) {
        return Failed;
    }
    return Report(RestoreStore(options->file.toStdString(), ReportingTo(err)), out, err);
}

int RunCheck(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const auto options = ReadOptions(arguments, false, true, err);
    if (!options) {
        return WrongUse;
    }
    if (!EnterDataDirectory(options->dataDirectory, err)) {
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
    if (!options->repair) {
        return Failed;
    }
    const StoreRepair repair = RepairStore(findings);
    out << "Opraveno: " << repair.repaired << ", zbývá: " << repair.left.size() << "\n";
    if (repair.goneMeanwhile > 0) {
        out << "Mezitím pominulo: " << repair.goneMeanwhile << "\n";
    }
    for (const UnrepairedFinding& left : repair.left) {
        out << "Zbývá: " << FindingText(left.finding).toStdString() << " ("
            << left.reason.toStdString() << ")\n";
    }
    return Failed;
}
