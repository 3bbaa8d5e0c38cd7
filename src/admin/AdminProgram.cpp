/*
 * Turns the vaskolin-admin command line into one subcommand's run. RunAdmin answers a top-level
 * help or version request itself, otherwise finds the subcommand named by the first argument in a
 * fixed table. RunSubcommand then parses the remaining arguments against that row's options and
 * either prints the command's help or version or calls the row's run function. A WrongUsage thrown
 * while parsing or while running becomes a two-line message on `err` and exit code WrongUse. The
 * full help is built from every row's usage lines followed by the shared notes.
 */
#include "AdminProgram.h"

#include "AuditCommand.h"
#include "CommandLine.h"
#include "ExportCommand.h"
#include "MaintenanceCommands.h"
#include "MoveCommand.h"
#include "PortTestCommand.h"

#include <array>
#include <ostream>
#include <vector>

namespace {
// One table row: the word typed after the program name, the options ReadCommandLine accepts for
// it, the function given the parsed line, and its lines of the help.
struct Subcommand {
    const char* name;
    std::vector<OptionSpec> options;
    int (*run)(const CommandLine& line, std::ostream& out, std::ostream& err);
    const char* usage;
};

// Shared by the rows that read stored data; PrintCommandUsage matches on its name to decide
// whether a command's help gets the data folder note.
const OptionSpec dataOption{"--data", true};

// Each subcommand's options; new subcommands are added here.
const std::array<Subcommand, 7> subcommands = {{
    {"export",
     {{"--edf", true},
      {"--csv", true},
      {"--phases", true},
      {"--patient", true},
      {"--doctor", true},
      {"--measurement", true},
      dataOption},
     RunExport,
     ExportUsage},
    {"backup", {{"--keep", true}, dataOption}, RunBackup, BackupUsage},
    {"restore", {dataOption}, RunRestore, RestoreUsage},
    {"check", {{"--repair", false}, dataOption}, RunCheck, CheckUsage},
    {"move-patient",
     {{"--patient", true}, {"--from", true}, {"--to", true}, dataOption},
     RunMovePatient,
     MovePatientUsage},
    // The port test reads no stored data.
    {"test-port", {}, RunTestPort, TestPortUsage},
    {"audit", {{"--since", true}, {"--doctor", true}, dataOption}, RunAudit, AuditUsage},
}};

const char dataFolderNote[] =
    "\nBez volby --data pracují příkazy s datovou složkou programu: data ve složce\n"
    "$VASKOLIN_HOME, jinak v $XDG_DATA_HOME/vaskolin (~/.local/share/vaskolin).\n";

const char exitCodes[] = "\nNávratový kód: 0 hotovo, 1 nelze provést nebo zbyly nesrovnalosti,\n"
                         "2 chybné použití.\n";

// Prints the usage lines of all seven rows in table order, then the help and version lines, the
// option syntax, the data folder note and the exit codes.
void PrintUsage(std::ostream& stream) {
    stream << "Použití: vaskolin-admin PŘÍKAZ [VOLBY]\n\nPříkazy:\n";
    for (const Subcommand& subcommand : subcommands) {
        stream << subcommand.usage;
    }
    stream << "\n  vaskolin-admin [PŘÍKAZ] --help     vypíše tuto nápovědu, nebo nápovědu příkazu\n"
              "  vaskolin-admin [PŘÍKAZ] --version  vypíše verzi programu\n"
              "\nVolbu s hodnotou lze psát i jako --volba=HODNOTA; po -- následují jen\n"
              "argumenty, i když začínají pomlčkou.\n"
           << dataFolderNote << exitCodes;
}

// The note is printed once for each option in the row named --data, and each row lists it at most
// once; test-port has no options and so gets no note.
void PrintCommandUsage(const Subcommand& subcommand, std::ostream& stream) {
    stream << "Použití:\n" << subcommand.usage;
    for (const OptionSpec& option : subcommand.options) {
        if (QLatin1String(option.name) == QLatin1String(dataOption.name)) {
            stream << dataFolderNote;
        }
    }
    stream << exitCodes;
}

void PrintVersion(std::ostream& stream) {
    stream << "vaskolin-admin (Vaskolin) " VASKOLIN_VERSION "\n";
}

// With a command the hint reads "vaskolin-admin export --help"; with nullptr it points at the
// program's own help.
int RefuseUsage(const QString& reason, const char* command, std::ostream& err) {
    err << "vaskolin-admin: " << reason.toStdString() << "\nVíce informací: vaskolin-admin "
        << (command != nullptr ? std::string(command) + " " : std::string()) << "--help\n";
    return WrongUse;
}

int RunSubcommand(const Subcommand& subcommand, const QStringList& arguments, std::ostream& out,
                  std::ostream& err) {
    // The try covers subcommand.run as well as parsing, so a WrongUsage thrown by a run function,
    // such as RunExport reading its request, is refused the same way and named after the
    // subcommand.
    try {
        const CommandLine line = ReadCommandLine(arguments, subcommand.options);
        // Checked only after the whole line is parsed, so an unknown option still fails even next
        // to --help; help wins over version.
        if (line.help) {
            PrintCommandUsage(subcommand, out);
            return Done;
        }
        if (line.version) {
            PrintVersion(out);
            return Done;
        }
        return subcommand.run(line, out, err);
    } catch (const WrongUsage& wrong) {
        return RefuseUsage(wrong.reason, subcommand.name, err);
    }
}
} // namespace

int RunAdmin(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // No arguments at all is a wrong use, so the usage goes to `err` with code 2.
    if (arguments.isEmpty()) {
        PrintUsage(err);
        return WrongUse;
    }
    const QString& command = arguments.front();
    // Only the first argument is checked here; "export --help" reaches the export row and gets
    // that command's help.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        PrintUsage(out);
        return Done;
    }
    if (command == QLatin1String("--version")) {
        PrintVersion(out);
        return Done;
    }
    // Exact, case-sensitive match of the whole first argument against each row's name.
    for (const Subcommand& subcommand : subcommands) {
        if (command == QLatin1String(subcommand.name)) {
            return RunSubcommand(subcommand, arguments.mid(1), out, err);
        }
    }
    // An unknown first argument that starts with a dash is reported as an unknown option, anything
    // else as an unknown command.
    return RefuseUsage(command.startsWith(QLatin1Char('-'))
                           ? QStringLiteral("neznámá volba „%1“").arg(command)
                           : QStringLiteral("neznámý příkaz „%1“").arg(command),
                       nullptr, err);
}
