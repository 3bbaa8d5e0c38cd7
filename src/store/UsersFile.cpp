#include "UsersFile.h"

#include "AuditLog.h"
#include "DataPaths.h"
#include "DirectoryNumber.h"
#include "FilePrimitives.h"
#include "PasswordForm.h"
#include "RecordFile.h"
#include "RecordFileLock.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr std::size_t recordSize = UserRecord::size;
constexpr std::size_t lastLoginLength = decltype(UserRecord::login)::capacity;

FileHandle OpenUsersFile(FileHandle::Access access, FileHandle::Creation creation) {
    return FileHandle::Open(DataPaths::usersFile, access, creation, FileHandle::Sharing::Exclusive);
}

// Reads up to the first record with this login.
RecordScan ScanToLogin(FileHandle& file, std::string_view login) {
    return ScanRecords<UserRecord>(file, [&](const ScannedRecord<UserRecord>& stored) {
        return stored.record.login == login ? ScanStep::Stop : ScanStep::Next;
    });
}

std::string UserDirectory(std::uint32_t number) {
    return DataPaths::dataDirectory + "/" + std::to_string(number);
}

// Puts the file back as it was before a record was written short: error
// 2 when it could not be, then error 1 for the write.
Outcome UndoShortWrite(FileHandle& file, bool backedUp, std::uint64_t position,
                       const std::optional<UserRecord::Bytes>& previous) {
    bool restored = false;
    if (backedUp) {
        file.Close();
        restored = CopyStoreFile(DataPaths::usersFile, DataPaths::usersTwin);
    } else if (previous) {
        // The twin does not hold this file, so the old record goes back
        // from memory.
        restored = file.Seek(position) && file.Write(previous->data(), recordSize) == recordSize;
    } else {
        restored = file.Truncate(position);
    }
    Outcome outcome;
    if (!restored) {
        outcome.Add({ErrorCode::DiskAccess});
    }
    outcome.Add({ErrorCode::CannotWriteToDisk});
    return outcome;
}

// Removes the first record with this login by rebuilding the file from its
// twin, which must therefore hold the file as it is now. False when the
// record could not be removed; true also when there was no such record.
// Either way what went wrong is added to the outcome.
bool RemoveUserRecord(std::string_view login, Outcome& outcome) {
    if (!CopyStoreFile(DataPaths::usersTwin, DataPaths::usersFile)) {
        outcome.Add({ErrorCode::DiskAccess});
        return false;
    }
    FileHandle file =
        OpenUsersFile(FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        outcome.Add(FailureToOpen(file.Failure()));
        return false;
    }
    const RecordScan scan = ScanToLogin(file, login);
    if (scan.end == ScanEnd::DamagedEnd) {
        outcome.Add({ErrorCode::DatabaseAccess});
    }
    if (scan.end != ScanEnd::Stopped) {
        return true;
    }
    file.Close();
    if (!CopyFileSkipping(DataPaths::usersFile, DataPaths::usersTwin, std::uint32_t(scan.position),
                          recordSize)) {
        outcome.Add({ErrorCode::DiskAccess});
        return false;
    }
    return true;
}

} // namespace

Result<FixedText<9>> ReadLastLogin() {
    FileHandle file =
        FileHandle::Open(DataPaths::lastLoginFile, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    const Outcome outcome = file.IsOpen() ? Outcome() : UnreadableFile(file.Failure());
    std::array<char, lastLoginLength + 1> bytes{};
    const std::size_t read = file.IsOpen() ? file.Read(bytes.data(), bytes.size()) : 0;
    FixedText<9> login;
    login.Set(std::string_view(bytes.data(), std::min(read, lastLoginLength)));
    return {login, outcome};
}

Outcome WriteLastLogin(std::string_view login) {
    bool written = false;
    {
        ReplacementFile file(DataPaths::lastLoginFile);
        if (!file.IsOpen()) {
            return Failure{ErrorCode::CannotWriteToDisk};
        }
        written = file.Write(login.data(), login.size()) == login.size() && file.Commit();
    }
    if (!written) {
        if (FileSystem::Exists(DataPaths::lastLoginFile)) {
            FileSystem::RemoveFile(DataPaths::lastLoginFile);
        }
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

Result<bool> UserExists(std::string_view login) {
    FileHandle file =
        OpenUsersFile(FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        return FailureToOpen(file.Failure());
    }
    // A damaged end is told by the save that follows the question.
    return ScanToLogin(file, login).end == ScanEnd::Stopped;
}

namespace {

// The records with a login, in the order stored, and whether a record
// was cut short at the file's end.
struct RecordsFound {
    std::vector<UserRecord> records;
    bool damagedEnd = false;
};

// The records with this login; nothing, and why, when the users file
// could not be read.
Result<RecordsFound> RecordsWithLogin(std::string_view login) {
    const RecordFileLock lock(DataPaths::usersFile);
    // A lock that nobody can take (no data folder yet, a read-only one)
    // guards no write either, and the file is read without it.
    if (lock.Failure() == OpenFailure::Busy) {
        return FailureToOpen(OpenFailure::Busy);
    }
    const auto [data, name] = Directory::OfPath(DataPaths::usersFile);
    FileHandle file = data.IsOpen() ? FileHandle::OpenIn(data, name, FileHandle::Access::Read,
                                                         FileHandle::Creation::MustExist,
                                                         FileHandle::Sharing::SharedRead,
                                                         RecordFileLock::patience)
                                    : FileHandle();
    const OpenFailure failure = data.IsOpen() ? file.Failure() : data.Failure();
    RecordsFound found;
    if (failure == OpenFailure::Missing) {
        return found;
    }
    if (!file.IsOpen()) {
        return FailureToOpen(failure);
    }
    const RecordScan scan =
        ScanRecords<UserRecord>(file, [&](const ScannedRecord<UserRecord>& scanned) {
            if (scanned.record.login == login) {
                found.records.push_back(scanned.record);
            }
            return ScanStep::Next;
        });
    found.damagedEnd = scan.end == ScanEnd::DamagedEnd;
    return found;
}

// The first of the records with the login whose password's stored form
// is that of the typed password.
std::optional<UserRecord> MatchingUser(std::string_view login, std::string_view typedPassword,
                                       const std::vector<UserRecord>& records) {
    if (records.empty()) {
        return std::nullopt;
    }
    const PasswordForm typedForm = StoredPasswordForm(login, typedPassword);
    for (const UserRecord& stored : records) {

        if (!SamePasswordForm(typedForm, stored.password)) {
            continue;
        }
        UserRecord user;
        user.login.Set(login);
        user.password = typedForm;
        user.directory = stored.directory;
        user.firstName = stored.firstName;
        user.surname = stored.surname;
        // A time axis outside 1 to 99 seconds comes from a damaged record: a
        // run would never end by itself or outgrow its time index. The
        // doctor starts with a new doctor's axis instead.
        const bool soundAxis = stored.timeAxisSeconds >= minimumTimeAxisSeconds &&
                               stored.timeAxisSeconds <= maximumTimeAxisSeconds;
        user.timeAxisSeconds = soundAxis ? stored.timeAxisSeconds : newUserTimeAxisSeconds;
        return user;
    }
    return std::nullopt;
}

// What a save of the account did that the log keeps: a registration, or a
// change of what identifies the doctor; nothing for his settings alone.
std::optional<AuditAction> AccountChange(const std::optional<UserRecord::Bytes>& previous,
                                         const UserRecord& saved, const QString& who) {
    if (!previous) {
        return AuditAction::DoctorRegistered;
    }
    const UserRecord before = UserRecord::FromBytes(*previous);
    if (before.firstName == saved.firstName && before.surname == saved.surname &&
        before.password == saved.password) {
        return std::nullopt;
    }
    // A password only the administrator sets is one the doctor must
    // replace at his next login.
    if (who == auditByAdministrator && before.password != saved.password) {
        return AuditAction::DoctorPasswordReset;
    }
    return AuditAction::DoctorChanged;
}

} // namespace

LoginAnswer LoginUser(std::string_view login, std::string_view typedPassword) {
    const Result<RecordsFound> found = RecordsWithLogin(login);
    if (!found.HasValue()) {
        return {std::nullopt, false, found.Failures()};
    }
    const std::optional<UserRecord> user =
        MatchingUser(login, typedPassword, found.Value().records);
    RecordAudit(AuditText(login), user ? AuditAction::Login : AuditAction::LoginFailed);
    // A record cut short might have been the one; a user found before it
    // logs in all the same.
    if (!user && found.Value().damagedEnd) {
        return {user, true, Failure{ErrorCode::DatabaseAccess}};
    }
    return {user, true, {}};
}

Outcome SaveUser(const UserRecord& given, const QString& who) {
    const RecordFileLock lock(DataPaths::usersFile);
    if (Outcome taken = lock.Taken(); taken.Failed()) {
        return taken;
    }
    Outcome outcome;
    UserRecord record = given;
    const bool backedUp = CopyStoreFile(DataPaths::usersTwin, DataPaths::usersFile);
    if (!backedUp) {
        outcome.Add({ErrorCode::DiskAccess});
    }
    FileHandle file =
        OpenUsersFile(FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        outcome.Add(FailureToOpen(file.Failure()));
        return outcome;
    }

    std::optional<UserRecord::Bytes> previous;
    std::set<std::uint32_t> numbersOfUsers;
    const RecordScan scan =
        ScanRecords<UserRecord>(file, [&](const ScannedRecord<UserRecord>& stored) {
            if (stored.record.login == record.login) {
                previous = stored.bytes;
                return ScanStep::Stop;
            }
            if (const auto number = DirectoryNumberIn(stored.record.directory.View())) {
                numbersOfUsers.insert(*number);
            }
            return ScanStep::Next;
        });
    if (scan.end == ScanEnd::DamagedEnd) {
        // Writing after a damaged end would misalign every new record.
        outcome.Add({ErrorCode::DatabaseAccess});
        return outcome;
    }
    // The matching record is rewritten in place; a new one goes at the end.
    const std::uint64_t position = scan.position;

    if (previous) {
        record.directory = UserRecord::FromBytes(*previous).directory;
    } else {
        // A user whose directory was lost keeps the number: giving it to
        // someone else would show them the first user's patients.
        const auto number = LowestFreeNumber([&](std::uint32_t n) {
            return numbersOfUsers.count(n) > 0 || FileSystem::Exists(UserDirectory(n));
        });
        if (!number) {
            outcome.Add({ErrorCode::DatabaseUpdate});
            return outcome;
        }
        if (!FileSystem::MakeDirectory(UserDirectory(*number))) {
            outcome.Add({ErrorCode::CannotWriteToDisk});
            return outcome;
        }
        record.directory.Set(std::to_string(*number));
    }

    const UserRecord::Bytes out = record.ToBytes();
    const bool written =
        file.Seek(position) && file.Write(out.data(), out.size()) == out.size() && file.Flush();
    if (!written) {
        outcome.Add(UndoShortWrite(file, backedUp, position, previous));
    } else if (const auto change = AccountChange(previous, record, who)) {
        RecordAudit(who.isEmpty() ? AuditWho(record) : who, *change, AuditAbout(record));
    }
    return outcome;
}

Outcome DeleteUser(const UserRecord& currentUser, std::string_view login, const QString& who) {
    if (!UserDirectoryPath(currentUser)) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    const RecordFileLock lock(DataPaths::usersFile);
    if (Outcome taken = lock.Taken(); taken.Failed()) {
        return taken;
    }
    // The record goes first: once it is gone the doctor is deleted, and a
    // crash before his directory follows leaves only a directory that no
    // record names, which keeps its number taken.
    Outcome outcome;
    if (RemoveUserRecord(login, outcome)) {
        RecordAudit(who.isEmpty() ? AuditWho(currentUser) : who, AuditAction::DoctorDeleted,
                    {{QStringLiteral("doctor"), AuditText(login)}});
        outcome.Add(DeleteDirectoryWithContents(DataPaths::dataDirectory,
                                                std::string(currentUser.directory.View())));
    }
    return outcome;
}

std::optional<std::string> UserDirectoryPath(const UserRecord& user) {
    if (!IsDirectoryNumber(user.directory.View())) {
        return std::nullopt;
    }
    return DataPaths::dataDirectory + "/" + std::string(user.directory.View());
}
