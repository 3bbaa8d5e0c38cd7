/*
 * Carries out "move-patient" in a fixed order: every option is checked first, so a wrong command
 * line throws WrongUsage before the data folder is touched. Then it enters the data folder, looks
 * up both doctors and calls MovePatient. It turns the move's refusal into a line on `err` and the
 * exit status, and records the move in the audit log only once it has succeeded.
 */
#include "MoveCommand.h"

#include "AdminProgram.h"
#include "CommandLine.h"
#include "DataFolderOption.h"
#include "DoctorLookup.h"
#include "PersonOptions.h"
#include "model/Cp1250.h"
#include "model/ReportError.h"
#include "store/AuditLog.h"
#include "store/PatientMove.h"

#include <optional>
#include <ostream>

const char MovePatientUsage[] =
    "  vaskolin-admin move-patient --patient RČ --from LOGIN --to LOGIN\n"
    "                 [--data SLOŽKA]\n"
    "      přesune pacienta i s poznámkami a všemi měřeními od jednoho lékaře\n"
    "      k druhému; lékař, který pacienta s tímto rodným číslem už má, ho\n"
    "      nepřevezme; přesun přerušený v půli dokončí check --repair\n";

namespace {

// The checked options; birthNumber has already passed the form check, and from and to are distinct
// checked logins.
struct MoveRequest {
    std::string birthNumber;
    QString from;
    QString to;
    QString dataDirectory;
};

// A missing option is named in the WrongUsage text, for example "chybí volba --from".
QString RequiredOption(const CommandLine& line, const char* option) {
    if (!line.Has(option)) {
        throw WrongUsage{QStringLiteral("chybí volba %1").arg(QLatin1String(option))};
    }
    return line.Value(option);
}

// The options are checked in the order patient, from, to, so only the first one missing or
// malformed is reported. from and to are compared exactly as typed.
MoveRequest ReadRequest(const CommandLine& line) {
    if (!line.operands.isEmpty()) {
        throw WrongUsage{QStringLiteral("nadbytečný argument „%1“").arg(line.operands.front())};
    }
    MoveRequest request;
    request.birthNumber = BirthNumberOption(RequiredOption(line, "--patient"));
    request.from = LoginOption(RequiredOption(line, "--from"));
    request.to = LoginOption(RequiredOption(line, "--to"));
    if (request.from == request.to) {
        throw WrongUsage{QStringLiteral("lékaři --from a --to musí být různí")};
    }
    request.dataDirectory = line.Has("--data") ? line.Value("--data") : ProgramDataDirectory();
    return request;
}

// Empty when the login cannot be encoded to Windows-1250 or no such doctor is found; both cases
// print the same line.
std::optional<UserRecord> Doctor(const QString& login, std::ostream& err) {
    const auto encoded = Cp1250::Encode(login);
    auto doctor = encoded ? FindDoctor(*encoded) : std::nullopt;
    if (!doctor) {
        err << "vaskolin-admin: lékař „" << login.toStdString() << "“ není v evidenci\n";
    }
    return doctor;
}

int Move(const MoveRequest& request, std::ostream& out, std::ostream& err) {
    if (!EnterDataDirectory(request.dataDirectory, err)) {
        return Failed;
    }
    // Both doctors are looked up before either is tested, so an unknown --from and an unknown --to
    // are both reported in one run.
    const auto from = Doctor(request.from, err);
    const auto to = Doctor(request.to, err);
    if (!from || !to) {
        return Failed;
    }
    const PatientMoveResult result = MovePatient(*from, *to, request.birthNumber);
    // Failures met during the move are reported whatever the refusal turns out to be.
    ReportFailures(result.failures);
    switch (result.refusal) {
    case MoveRefusal::NotAtSource:
        err << "vaskolin-admin: pacient " << request.birthNumber << " není v evidenci lékaře „"
            << request.from.toStdString() << "“\n";
        return Failed;
    case MoveRefusal::AnotherMoveUnfinished:
        err << "vaskolin-admin: předchozí přesun pacienta nebyl dokončen; dokončí ho "
               "vaskolin-admin check --repair\n";
        return Failed;
    case MoveRefusal::AlreadyAtTarget:
    case MoveRefusal::SameDoctor:
        return Failed;
    case MoveRefusal::None:
        break;
    }
    // With no refusal but nothing moved, the failures reported above are the only explanation
    // given.
    if (!result.Moved()) {
        return Failed;
    }
    // The audit entry is written only after a completed move, just before the success line.
    RecordAudit(auditByAdminTool, AuditAction::PatientMoved,
                AuditAboutMove(*from, *to, request.birthNumber));
    out << "Přesunuto: pacient " << request.birthNumber << " od lékaře „"
        << request.from.toStdString() << "“ k lékaři „" << request.to.toStdString() << "“\n";
    return Done;
}

} // namespace

int RunMovePatient(const CommandLine& line, std::ostream& out, std::ostream& err) {
    return Move(ReadRequest(line), out, err);
}
