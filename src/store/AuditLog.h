#pragma once

#include "DataPaths.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The log of who did what to the data and when, for the clinic's
// administrator: data/audit.log, a text file in UTF-8 that is only ever
// appended to, its owner's only. One line is one entry, its fields
// separated by tabs:
//   2026-12-17T10:48:50+01:00 <tab> who <tab> action [<tab> key=value]...
// "who" is a doctor's login, "admin" for the administrator in the program,
// "vaskolin-admin" for the command-line tool, "-" for nobody logged in.
// The action is one of the keywords below. The key=value fields name the
// object: "doctor" (a login), "patient" (a birth number, only where it names the record acted
// on), "to" (the doctor a patient moved to), "measurement" (a file
// number), "archive" (a backup's path), "count" (what a repair put right).
// A password or a note is never written. A text that holds a tab, a line
// break or another control character has each replaced by a space, so no
// text can add a line or a field of its own.
//
// Each entry is written with one write at the end of the file and put on
// the disk before the call returns, so two workstations that log at once
// each add whole lines, and a crash during a write leaves at most a last
// line cut short, which the reader skips (the next writer starts its entry
// on a new line, after a mark that keeps the cut line from reading as an
// entry). Once the file has reached its size limit it is renamed to
// data/audit.1, over the previous one, and a new audit.log begins; the
// writers take turns through the file's lock for that.

// What an entry is about: its key=value fields, in order.
using AuditObject = std::vector<std::pair<QString, QString>>;

enum class AuditAction {
    Login,                // "login"
    LoginFailed,          // "login-failed": a wrong password or login
    DoctorRegistered,     // "doctor-registered"
    DoctorChanged,        // "doctor-changed": names or password
    DoctorDeleted,        // "doctor-deleted"
    DoctorPasswordReset,  // "doctor-password-reset": by the administrator
    PatientRegistered,    // "patient-registered"
    PatientChanged,       // "patient-changed"
    PatientDeleted,       // "patient-deleted"
    PatientMoved,         // "patient-moved": doctor=from, to=target login
    MeasurementStored,    // "measurement-stored"
    MeasurementDeleted,   // "measurement-deleted"
    Exported,             // "export"
    BackedUp,             // "backup"
    Restored,             // "restore"
    Repaired,             // "repair"
    AdminLogin,           // "admin-login"
    AdminLoginFailed,     // "admin-login-failed"
    AdminPasswordChanged, // "admin-password-changed"
};

std::string_view KeywordOf(AuditAction action);

// Who did it when no doctor did: the administrator in the program, the
// command-line tool (which runs as the account that owns the data), or
// someone at the login page, where nobody is logged in.
inline const QString auditByAdministrator = QStringLiteral("admin");
inline const QString auditByAdminTool = QStringLiteral("vaskolin-admin");
inline const QString auditByNobody = QStringLiteral("-");

// The names of the log and of the one that rotation keeps, in data/.
inline const std::string auditLogName = "audit.log";
inline const std::string rotatedAuditLogName = "audit.1";
// The size at which the log is rotated.
inline constexpr std::uint64_t auditLogRotationSize = 1024 * 1024;

struct AuditEntry {
    QDateTime time;
    QString who;
    QString action;
    AuditObject object;

    // The value of the object's field with this key; empty when there is
    // none.
    QString Field(const QString& key) const;
    // The entry as one line of the log, without its line break.
    QString Line() const;
};

// The log in one folder (data/ unless a test says otherwise).
class AuditLog {
public:
    explicit AuditLog(std::string folder = DataPaths::dataDirectory,
                      std::uint64_t rotationSize = auditLogRotationSize);

    // Appends the entry; false when it could not be written whole and put
    // on the disk. Shows nothing.
    [[nodiscard]] bool Append(const AuditEntry& entry) const;

    // Every whole entry, oldest first: the rotated log's, then the log's.
    // A line that is no entry (the one a crash cut short) is skipped, and
    // a log not yet begun has none. Nothing when a log that is there cannot
    // be read.
    std::optional<std::vector<AuditEntry>> Read() const;

private:
    std::string folder;
    std::uint64_t rotationSize;
};

// An entry of this moment, as the program writes it.
AuditEntry NewAuditEntry(const QString& who, AuditAction action, AuditObject object = {});

// Records the action in data/ now. A log that cannot be written never
// stops the work: the first failure in a run of the program is told once
// (a warning), later ones are not, until an entry is written again.
void RecordAudit(const QString& who, AuditAction action, AuditObject object = {});

// A login, a birth number or another stored text field (Windows-1250) for
// the log.
QString AuditText(std::string_view storedBytes);

// The doctor as who did something.
QString AuditWho(const UserRecord& doctor);
// The object fields for a doctor, a patient of his, one of the patient's
// measurements (its file number).
AuditObject AuditAbout(const UserRecord& doctor);
AuditObject AuditAbout(const UserRecord& doctor, const PatientRecord& patient);
AuditObject AuditAbout(const UserRecord& doctor, const PatientRecord& patient,
                       std::string_view measurement);
// The object fields for a move from one doctor to another: of the patient
// with this birth number, or of all the source's patients when it is empty
// (with how many moved).
AuditObject AuditAboutMove(const UserRecord& from, const UserRecord& to,
                           std::string_view birthNumber, std::size_t count = 1);

// The entry parsed from a line of the log; nothing when it is no entry.
std::optional<AuditEntry> ParseAuditLine(const QString& line);

// Which entries to show: those on or after a day, those by or about a
// doctor (who did it, or the doctor whose record it names or to whom a
// patient moved).
struct AuditFilter {
    std::optional<QDate> since;
    QString doctor;
};

std::vector<AuditEntry> FilterAudit(const std::vector<AuditEntry>& entries,
                                    const AuditFilter& filter);

// Each doctor's last login that the entries hold, by his login.
std::map<QString, QDateTime> LastLogins(const std::vector<AuditEntry>& entries);
