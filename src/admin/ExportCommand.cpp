/*
 * Implements the export subcommand. ReadRequest checks the options and resolves the output paths,
 * throwing WrongUsage on any misuse. Export then enters the data folder and sets up a session for
 * the doctor, given with --doctor or taken from the last login. It finds the patient, chooses the
 * measurement counted from the end of the stored list and reads it. Finally it writes the EDF+ or
 * CSV file and, if asked, the phase CSV, stopping at the first failure. An audit entry is recorded
 * after the main file is written.
 */
#include "ExportCommand.h"

#include "AdminProgram.h"
#include "CommandLine.h"
#include "DataFolderOption.h"
#include "DoctorLookup.h"
#include "PersonOptions.h"
#include "export/CsvExport.h"
#include "export/EdfExport.h"
#include "export/MeasurementExport.h"
#include "export/PhaseCsv.h"
#include "model/Cp1250.h"
#include "model/MeasurementRun.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "platform/FileSystem.h"
#include "store/AuditLog.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <ostream>
#include <utility>
#include <vector>

const char ExportUsage[] =
    "  vaskolin-admin export (--edf SOUBOR | --csv SOUBOR) --patient RČ\n"
    "                 [--phases SOUBOR] [--doctor LOGIN] [--measurement N]\n"
    "                 [--data SLOŽKA]\n"
    "      zapíše uložené měření do souboru EDF+ nebo CSV, s --phases navíc\n"
    "      údaje fází mezi jeho značkami do souboru CSV; N = 1 je nejnovější\n"
    "      měření (výchozí), LOGIN je výchozí naposledy přihlášený lékař,\n"
    "      SLOŽKA je datová složka programu „data“\n";

namespace {
struct ExportRequest {
    QString outputPath;
    bool edf = false;
    // Besides the main file, not instead of it.
    QString phasesPath; // empty: no phase figures

    QString login;
    std::string birthNumber;
    // 1 picks the last stored entry, 2 the one before it.
    int measurement = 1;
    QString dataDirectory;
};

// The export takes options alone, no operands.
QMap<QString, QString> ReadOptions(const CommandLine& line) {
    // Any operand is refused, since every input comes through an option.
    if (!line.operands.isEmpty()) {
        throw WrongUsage{QStringLiteral("nadbytečný argument „%1“").arg(line.operands.front())};
    }
    return line.values;
}

ExportRequest ReadRequest(const CommandLine& line) {
    const QMap<QString, QString> options = ReadOptions(line);
    ExportRequest request;
    // Equal containment means both or neither were given, so one test refuses both cases.
    if (options.contains("--edf") == options.contains("--csv")) {
        throw WrongUsage{QStringLiteral("uveďte právě jednu z voleb --edf a --csv")};
    }
    request.edf = options.contains("--edf");
    // The file goes where the user says, relative to where he is.
    request.outputPath =
        QFileInfo(options.value(request.edf ? "--edf" : "--csv")).absoluteFilePath();
    if (options.contains("--phases")) {
        request.phasesPath = QFileInfo(options.value("--phases")).absoluteFilePath();
        // Compared after resolving, so "a.csv" and "./a.csv" count as the same file and are
        // refused.
        if (request.phasesPath == request.outputPath) {
            throw WrongUsage{QStringLiteral("fáze patří do jiného souboru než měření")};
        }
    }

    if (!options.contains("--patient")) {
        throw WrongUsage{QStringLiteral("chybí volba --patient")};
    }
    request.birthNumber = BirthNumberOption(options.value("--patient"));

    if (options.contains("--doctor")) {
        request.login = LoginOption(options.value("--doctor"));
    }
    if (options.contains("--measurement")) {
        bool number = false;
        // toInt fails on text that is not a number; "0" and negative numbers pass it and are
        // caught by the range check below.
        request.measurement = options.value("--measurement").toInt(&number);
        if (!number || request.measurement < 1) {
            throw WrongUsage{QStringLiteral("číslo měření je celé číslo od 1")};
        }
    }
    // The default is used only when --data is absent; "--data=" gives an empty folder, which
    // EnterDataDirectory refuses.
    request.dataDirectory = options.value("--data", ProgramDataDirectory());
    return request;
}

int Export(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    if (!EnterDataDirectory(request.dataDirectory, err)) {
        return Failed;
    }
    Session session;
    session.SetStartValues();
    QString login = request.login;
    // Without --doctor the last login is read; its failures are reported, and an unreadable or
    // unset value is expected to leave an empty text, caught just below.
    if (login.isEmpty()) {
        const Result<FixedText<9>> lastLogin = ReadLastLogin();
        ReportFailures(lastLogin.Failures());
        login = lastLogin.Value().Text();
    }
    if (login.isEmpty()) {
        err << "vaskolin-admin: nikdo se dosud nepřihlásil, uveďte lékaře volbou --doctor\n";
        return Failed;
    }
    const auto encodedLogin = Cp1250::Encode(login);
    // A login that Cp1250 cannot encode is treated like a doctor who is not on record.
    const auto doctor =
        encodedLogin && !login.isEmpty() ? FindDoctor(*encodedLogin) : std::optional<UserRecord>();
    if (!doctor) {
        err << "vaskolin-admin: lékař „" << login.toStdString() << "“ není v evidenci\n";
        return Failed;
    }
    session.doctor = *doctor;
    session.loggedIn = true;
    // Searched among the chosen doctor's patients only.
    const Result<PatientRecord> patient = FindPatient(session, request.birthNumber);
    ReportFailures(patient.Failures());
    if (!patient.HasValue()) {
        err << "vaskolin-admin: pacient " << request.birthNumber << " není v evidenci lékaře\n";
        return Failed;
    }
    MeasurementRun run;
    const Result<QStringList> entries = MeasurementStore(session, run).ListEntries();
    ReportFailures(entries.Failures());
    // A list that cannot be read counts as zero entries, so any requested number is then refused
    // as beyond the count.
    const qsizetype count = entries.HasValue() ? entries.Value().size() : 0;
    if (request.measurement > count) {
        err << "vaskolin-admin: pacient má uložených měření: " << count << "\n";
        return Failed;
    }
    // Counts from the end: with 5 entries, --measurement 1 reads index 4 and --measurement 5 reads
    // index 0.
    const Result<ExportedMeasurement> measurement =
        ReadForExport(session, run, int(count - request.measurement));
    ReportFailures(measurement.Failures());
    if (!measurement.HasValue()) {
        err << "vaskolin-admin: měření nelze načíst\n";
        return Failed;
    }
    // The measurement's file first, then its phase figures if asked for.
    using Writer = ExportResult (*)(const std::string&, const ExportedMeasurement&);
    // The main file's writer is chosen by the flag; the phase writer is appended only when
    // --phases was given.
    std::vector<std::pair<std::string, Writer>> files{
        {QFile::encodeName(request.outputPath).toStdString(), request.edf ? &WriteEdf : &WriteCsv}};
    if (!request.phasesPath.isEmpty()) {
        files.emplace_back(QFile::encodeName(request.phasesPath).toStdString(), &WritePhaseCsv);
    }
    // Stops at the first file that fails; a main file already written stays, and the phase file is
    // then never attempted.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [path, write] = files[i];
        const ExportResult result = write(path, measurement.Value());
        if (result != ExportResult::Written) {
            err << "vaskolin-admin: " << path << ": " << ExportFailureText(result) << "\n";
            return Failed;
        }
        // The export is recorded once, for the measurement's own file only, before "Zapsáno" is
        // printed.
        if (i == 0) {
            RecordAudit(auditByAdminTool, AuditAction::Exported,
                        AuditAbout(session.doctor, session.patient,
                                   measurement.Value().number.toStdString()));
        }
        out << "Zapsáno: " << path << "\n";
    }
    return Done;
}
} // namespace

// ReadRequest's WrongUsage is not caught here; it reaches RunSubcommand, which turns it into exit
// code 2.
int RunExport(const CommandLine& line, std::ostream& out, std::ostream& err) {
    return Export(ReadRequest(line), out, err);
}
