#include "AdminProgram.h"

#include "ExportCommand.h"
#include "MaintenanceCommands.h"
#include "PortTestCommand.h"

#include <array>
#include <ostream>

namespace {
struct Subcommand {
    const char* name;
    int (*run)(const QStringList& arguments, std::ostream& out, std::ostream& err);
    const char* usage;
};

// Each subcommand reads its own options; new ones are added here.
const std::array<Subcommand, 5> subcommands = {{
    {"export", RunExport, ExportUsage},
    {"backup", RunBackup, BackupUsage},
    {"restore", RunRestore, RestoreUsage},
    {"check", RunCheck, CheckUsage},
    // The port test reads no stored data.
    {"test-port", RunTestPort, TestPortUsage},
}};

void PrintUsage(std::ostream& stream) {
    stream << "Použití: vaskolin-admin PŘÍKAZ [VOLBY]\n\nPříkazy:\n";
    for (const Subcommand& subcommand : subcommands) {
        stream << subcommand.usage;
    }
    stream << "\n  vaskolin-admin --help     vypíše tuto nápovědu\n"
              "\nBez volby --data pracují příkazy s datovou složkou programu: data ve složce\n"
              "$VASKOLIN_HOME, jinak v $XDG_DATA_HOME/vaskolin (~/.local/share/vaskolin).\n";
}
} // namespace

int RunAdmin(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.isEmpty()) {
        PrintUsage(err);
        return WrongUse;
    }
    const QString& command = arguments.front();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        PrintUsage(out);
        return Done;
    }
    for (const Subcommand& subcommand : subcommands) {
        if (command == QLatin1String(subcommand.name)) {
            return subcommand.run(arguments.mid(1), out, err);
        }
    }
    err << "vaskolin-admin: neznámý příkaz „" << command.toStdString() << "“\n";
    PrintUsage(err);
    return WrongUse;
}
