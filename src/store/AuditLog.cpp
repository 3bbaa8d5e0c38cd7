/*
 * Writes and reads the audit log. Append locks the log, checks that its name still leads to the
 * locked file, rotates it at the size limit, and appends one line, ending a torn last line first.
 * Read joins the rotated and the current file, oldest first, keeping only lines ParseAuditLine
 * accepts; FilterAudit and LastLogins work on that list. RecordAudit builds an entry of this
 * moment and warns only on the first failure in a row, through a flag shared by all threads.
 */
#include "AuditLog.h"

#include "model/Cp1250.h"
#include "model/MessageService.h"
#include "platform/AppendFile.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"

#include <QStringList>
#include <QTimeZone>

#include <array>
#include <atomic>

namespace {

// KeywordOf searches this table linearly; an action without a row gets an empty keyword, and an
// entry with an empty action fails IsKeyword when read back.
constexpr std::array<std::pair<AuditAction, std::string_view>, 19> keywords = {{
    {AuditAction::Login, "login"},
    {AuditAction::LoginFailed, "login-failed"},
    {AuditAction::DoctorRegistered, "doctor-registered"},
    {AuditAction::DoctorChanged, "doctor-changed"},
    {AuditAction::DoctorDeleted, "doctor-deleted"},
    {AuditAction::DoctorPasswordReset, "doctor-password-reset"},
    {AuditAction::PatientRegistered, "patient-registered"},
    {AuditAction::PatientChanged, "patient-changed"},
    {AuditAction::PatientDeleted, "patient-deleted"},
    {AuditAction::PatientMoved, "patient-moved"},
    {AuditAction::MeasurementStored, "measurement-stored"},
    {AuditAction::MeasurementDeleted, "measurement-deleted"},
    {AuditAction::Exported, "export"},
    {AuditAction::BackedUp, "backup"},
    {AuditAction::Restored, "restore"},
    {AuditAction::Repaired, "repair"},
    {AuditAction::AdminLogin, "admin-login"},
    {AuditAction::AdminLoginFailed, "admin-login-failed"},
    {AuditAction::AdminPasswordChanged, "admin-password-changed"},
}};

const QChar fieldSeparator = QLatin1Char('\t');
// Ends a line that a crash cut short: a field without "=" makes any part
// of an entry no entry.
const std::string tornMark = "\t#torn\n";

// A field's text with every control character (a tab or a line break
// among them) made a space, so that it stays one field of one line.
QString OneField(const QString& text) {
    QString field = text;
    for (QChar& character : field) {
        // Other_Control covers tab, line feed and carriage return; the Unicode line and paragraph
        // separators fall outside that category and are checked on their own.
        if (character.category() == QChar::Other_Control || character == QChar::LineSeparator ||
            character == QChar::ParagraphSeparator) {
            character = QLatin1Char(' ');
        }
    }
    return field;
}

// An action's keyword: lower-case letters and dashes.
bool IsKeyword(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar character : text) {
        if (!(character >= QLatin1Char('a') && character <= QLatin1Char('z')) &&
            character != QLatin1Char('-')) {
            return false;
        }
    }
    return true;
}

// What a log file holds as whole lines; nothing when it is there but
// cannot be read.
std::optional<std::vector<AuditEntry>> ReadLogFile(const Directory& folder,
                                                   const std::string& name) {
    FileHandle file =
        FileHandle::OpenIn(folder, name, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                           FileHandle::Sharing::Unlocked);
    // A missing file is an empty log, not an error: before the first rotation there is no audit.1.
    if (file.Failure() == OpenFailure::Missing) {
        return std::vector<AuditEntry>{};
    }
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    while (const std::size_t read = file.Read(chunk.data(), chunk.size())) {
        bytes.append(chunk.data(), read);
    }
    std::vector<AuditEntry> entries;
    std::size_t start = 0;
    // What follows the last line break is an entry that a crash cut short.
    for (std::size_t end = bytes.find('\n'); end != std::string::npos;
         start = end + 1, end = bytes.find('\n', start)) {
        const QString line = QString::fromUtf8(bytes.data() + start, qsizetype(end - start));
        // A torn line such as "time, who, action, #torn" fails on its last field, which has no
        // "=", so it is dropped.
        if (auto entry = ParseAuditLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// The time, to the second, as it is written: with its offset from UTC,
// "+00:00" for UTC itself.
QDateTime WithOffset(const QDateTime& time) {
    if (!time.isValid()) {
        return time;
    }
    // Rebuilding from whole seconds in a fixed-offset zone drops the milliseconds and writes UTC
    // as an offset of zero.
    return QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), QTimeZone(time.offsetFromUtc()));
}

// Set once a failure has been told; cleared by the next successful append.
std::atomic<bool> failureTold{false};

} // namespace

std::string_view KeywordOf(AuditAction action) {
    for (const auto& [known, keyword] : keywords) {
        if (known == action) {
            return keyword;
        }
    }
    return {};
}

QString AuditEntry::Field(const QString& key) const {
    for (const auto& [fieldKey, value] : object) {
        if (fieldKey == key) {
            return value;
        }
    }
    return {};
}

QString AuditEntry::Line() const {
    // Time, who and action always come first in this order; ParseAuditLine reads them by position.
    QStringList fields = {time.toString(Qt::ISODate), OneField(who), OneField(action)};
    for (const auto& [key, value] : object) {
        fields.append(OneField(key) + QLatin1Char('=') + OneField(value));
    }
    return fields.join(fieldSeparator);
}

AuditLog::AuditLog(std::string folderPath, std::uint64_t rotateAt)
    : folder(std::move(folderPath)), rotationSize(rotateAt) {}

bool AuditLog::Append(const AuditEntry& entry) const {
    const Directory directory = Directory::Open(folder);
    if (!directory.IsOpen()) {
        return false;
    }
    const std::string line = entry.Line().toStdString() + "\n";
    // A writer that waited for the lock while another rotated the log holds
    // the renamed file and opens the log again; a few turns are plenty.
    for (int attempt = 0; attempt < 4; ++attempt) {
        AppendFile log = AppendFile::OpenIn(directory, auditLogName);
        if (!log.IsOpen() || !log.Lock()) {
            return false;
        }
        // After locking, the name must still lead to the file held: if another writer renamed it
        // to audit.1 meanwhile, the identities differ and the next turn opens the new audit.log.
        const auto named = directory.StatusOf(auditLogName);
        if (!named || named->identity != log.Identity()) {
            continue;
        }
        // With the default 1 MiB limit, a log of 1048576 bytes is renamed under the lock and the
        // entry goes into a fresh file on the next turn.
        if (log.Size() >= rotationSize) {
            if (!directory.Rename(auditLogName, rotatedAuditLogName)) {
                return false;
            }
            directory.Sync();
            continue;
        }
        // A crash may have cut the last entry short: it is ended with a
        // field that no entry has, so that it never reads as one, and this
        // entry starts on a line of its own.
        const bool torn = log.Size() > 0 && !log.EndsWith('\n');
        return log.Append(torn ? tornMark + line : line);
    }
    // Four turns that each find the file renamed or rotated give up with false.
    return false;
}

std::optional<std::vector<AuditEntry>> AuditLog::Read() const {
    const Directory directory = Directory::Open(folder);
    if (!directory.IsOpen()) {
        // A missing data folder reads as an empty log; any other failure to open it gives nothing.
        return directory.Failure() == OpenFailure::Missing
                   ? std::optional(std::vector<AuditEntry>{})
                   : std::nullopt;
    }
    auto entries = ReadLogFile(directory, rotatedAuditLogName);
    auto recent = ReadLogFile(directory, auditLogName);
    // One unreadable file fails the whole read rather than returning half the history.
    if (!entries || !recent) {
        return std::nullopt;
    }
    entries->insert(entries->end(), recent->begin(), recent->end());
    return entries;
}

AuditEntry NewAuditEntry(const QString& who, AuditAction action, AuditObject object) {
    // An empty who becomes "-", since ParseAuditLine rejects an empty second field.
    return {WithOffset(QDateTime::currentDateTime()), who.isEmpty() ? QStringLiteral("-") : who,
            QString::fromLatin1(KeywordOf(action)), std::move(object)};
}

void RecordAudit(const QString& who, AuditAction action, AuditObject object) {
    if (AuditLog().Append(NewAuditEntry(who, action, std::move(object)))) {
        failureTold = false;
        return;
    }
    // exchange sets the flag and returns its old value, so of several failures, even on different
    // threads, only the first shows the warning.
    if (!failureTold.exchange(true)) {
        Messages().Show({QStringLiteral("Do deníku činností (data/audit.log) se nepodařilo zapsat. "
                                        "Práce s programem pokračuje, další chyby deníku se do "
                                        "jeho prvního úspěšného zápisu nehlásí."),
                         QStringLiteral("Deník činností"), MessageIcon::Warning});
    }
}

QString AuditText(std::string_view storedBytes) {
    return Cp1250::Decode(storedBytes);
}

QString AuditWho(const UserRecord& doctor) {
    return AuditText(doctor.login.View());
}

AuditObject AuditAbout(const UserRecord& doctor) {
    return {{QStringLiteral("doctor"), AuditWho(doctor)}};
}

AuditObject AuditAbout(const UserRecord& doctor, const PatientRecord& patient) {
    AuditObject object = AuditAbout(doctor);
    object.emplace_back(QStringLiteral("patient"), AuditText(patient.birthNumber.View()));
    return object;
}

AuditObject AuditAbout(const UserRecord& doctor, const PatientRecord& patient,
                       std::string_view measurement) {
    AuditObject object = AuditAbout(doctor, patient);
    object.emplace_back(QStringLiteral("measurement"), AuditText(measurement));
    return object;
}

AuditObject AuditAboutMove(const UserRecord& from, const UserRecord& to,
                           std::string_view birthNumber, std::size_t count) {
    AuditObject object = AuditAbout(from);
    // An empty birth number means all the source's patients moved: count takes the patient field's
    // place, and "to" follows in both cases.
    if (birthNumber.empty()) {
        object.emplace_back(QStringLiteral("count"), QString::number(count));
    } else {
        object.emplace_back(QStringLiteral("patient"), AuditText(birthNumber));
    }
    object.emplace_back(QStringLiteral("to"), AuditWho(to));
    return object;
}

std::optional<AuditEntry> ParseAuditLine(const QString& line) {
    const QStringList fields = line.split(fieldSeparator);
    if (fields.size() < 3) {
        return std::nullopt;
    }
    AuditEntry entry;
    entry.time = WithOffset(QDateTime::fromString(fields[0], Qt::ISODate));
    entry.who = fields[1];
    entry.action = fields[2];
    if (!entry.time.isValid() || entry.who.isEmpty() || !IsKeyword(entry.action)) {
        return std::nullopt;
    }
    for (qsizetype i = 3; i < fields.size(); ++i) {
        const qsizetype equals = fields[i].indexOf(QLatin1Char('='));
        // A field without "=" or starting with it rejects the whole line; only the first "="
        // splits, so a value may be empty or hold more of them.
        if (equals <= 0) {
            return std::nullopt;
        }
        entry.object.emplace_back(fields[i].left(equals), fields[i].mid(equals + 1));
    }
    return entry;
}

std::vector<AuditEntry> FilterAudit(const std::vector<AuditEntry>& entries,
                                    const AuditFilter& filter) {
    std::vector<AuditEntry> kept;
    for (const AuditEntry& entry : entries) {
        if (filter.since && entry.time.date() < *filter.since) {
            continue;
        }
        // Kept for the doctor when he did it, it names him as doctor, or a patient moved to him.
        if (!filter.doctor.isEmpty() && entry.who != filter.doctor &&
            entry.Field(QStringLiteral("doctor")) != filter.doctor &&
            entry.Field(QStringLiteral("to")) != filter.doctor) {
            continue;
        }
        kept.push_back(entry);
    }
    return kept;
}

std::map<QString, QDateTime> LastLogins(const std::vector<AuditEntry>& entries) {
    const QString login = QString::fromLatin1(KeywordOf(AuditAction::Login));
    std::map<QString, QDateTime> last;
    for (const AuditEntry& entry : entries) {
        if (entry.action == login) {
            // operator[] inserts an invalid time on a login's first entry, which the validity test
            // replaces; later entries win only when newer, so the entries' order does not matter.
            QDateTime& latest = last[entry.who];
            if (!latest.isValid() || entry.time > latest) {
                latest = entry.time;
            }
        }
    }
    return last;
}
