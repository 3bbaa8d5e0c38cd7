/*
 * Implements the audit subcommand. ReadRequest turns the parsed line into a filter and a data
 * folder, throwing WrongUsage for any operand or a malformed day. RunAudit then enters the data
 * folder, reads the whole audit log, and prints each entry that FilterAudit passes, one per line,
 * in the order FilterAudit returns them.
 */
#include "AuditCommand.h"

#include "AdminProgram.h"
#include "CommandLine.h"
#include "DataFolderOption.h"
#include "PersonOptions.h"
#include "store/AuditLog.h"

#include <ostream>

const char AuditUsage[] =
    "  vaskolin-admin audit [--since DATUM] [--doctor LOGIN] [--data SLOŽKA]\n"
    "      vypíše deník činností (kdo kdy co s daty udělal), nejstarší záznamy\n"
    "      první; --since jen záznamy ode dne DATUM (RRRR-MM-DD), --doctor jen\n"
    "      záznamy lékaře nebo o lékaři\n";

namespace {

struct AuditRequest {
    AuditFilter filter;
    QString dataDirectory;
};

AuditRequest ReadRequest(const CommandLine& line) {
    if (!line.operands.isEmpty()) {
        throw WrongUsage{QStringLiteral("nadbytečný argument „%1“").arg(line.operands.front())};
    }
    AuditRequest request;
    if (line.Has("--since")) {
        // Qt::ISODate accepts only the yyyy-MM-dd form here; any other form or an impossible day
        // gives an invalid date and is refused.
        const QDate since = QDate::fromString(line.Value("--since"), Qt::ISODate);
        if (!since.isValid()) {
            throw WrongUsage{
                QStringLiteral("datum „%1“ není ve tvaru RRRR-MM-DD").arg(line.Value("--since"))};
        }
        request.filter.since = since;
    }
    if (line.Has("--doctor")) {
        request.filter.doctor = LoginOption(line.Value("--doctor"));
    }
    // Without --data this falls back to the program's own folder; if none can be told it is empty,
    // and EnterDataDirectory refuses it.
    request.dataDirectory = line.Has("--data") ? line.Value("--data") : ProgramDataDirectory();
    return request;
}

} // namespace

int RunAudit(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const AuditRequest request = ReadRequest(line);
    // Changes the working directory to the folder above data, which AuditLog reads relative to.
    if (!EnterDataDirectory(request.dataDirectory, err)) {
        return Failed;
    }
    const auto entries = AuditLog().Read();
    // Only a log that cannot be read fails; a readable log with no entries, or none passing the
    // filter, prints nothing and returns Done.
    if (!entries) {
        err << "vaskolin-admin: deník činností data/" << auditLogName << " nelze přečíst\n";
        return Failed;
    }
    for (const AuditEntry& entry : FilterAudit(*entries, request.filter)) {
        out << entry.Line().toStdString() << "\n";
    }
    return Done;
}
