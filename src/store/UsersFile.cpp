#include "UsersFile.h"

#include "DataPaths.h"
#include "DirectoryNumber.h"
#include "FilePrimitives.h"
#include "PasswordForm.h"
#include "RecordFile.h"
#include "RecordFileLock.h"
#include "model/ReportError.h"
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

// Puts the file back as it was before a record was written short.
void UndoShortWrite(FileHandle& file, bool backedUp, std::uint64_t position,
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
    if (!restored) {
        ReportError(ErrorCode::DiskAccess);
    }
    ReportError(ErrorCode::CannotWriteToDisk);
}

// Removes the first record with this login by rebuilding the file from its
// twin, which must therefore hold the file as it is now. False, after
// saying why, when the record could not be removed; true also when there
// was no such record.
bool RemoveUserRecord(std::string_view login) {
    if (!CopyStoreFile(DataPaths::usersTwin, DataPaths::usersFile)) {
        ReportError(ErrorCode::DiskAccess);
        return false;
    }
    FileHandle file =
        OpenUsersFile(FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        ReportOpenFailure(file.Failure());
        return false;
    }
    const RecordScan scan = ScanToLogin(file, login);
    if (scan.end == ScanEnd::DamagedEnd) {
        ReportError(ErrorCode::DatabaseAccess);
    }
    if (scan.end != ScanEnd::Stopped) {
        return true;
    }
    file.Close();
    if (!CopyFileSkipping(DataPaths::usersFile, DataPaths::usersTwin, std::uint32_t(scan.position),
                          recordSize)) {
        ReportError(ErrorCode::DiskAccess);
        return false;
    }
    return true;
}

} // namespace

FixedText<9> ReadLastLogin() {
    FileHandle file =
        FileHandle::Open(DataPaths::lastLoginFile, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        ReportUnreadable(file.Failure());
    }
    std::array<char, lastLoginLength + 1> bytes{};
    const std::size_t read = file.IsOpen() ? file.Read(bytes.data(), bytes.size()) : 0;
    FixedText<9> login;
    login.Set(std::string_view(bytes.data(), std::min(read, lastLoginLength)));
    return login;
}

void WriteLastLogin(std::string_view login) {
    bool written = false;
    {
        ReplacementFile file(DataPaths::lastLoginFile);
        if (!file.IsOpen()) {
            ReportError(ErrorCode::CannotWriteToDisk);
            return;
        }
        written = file.Write(login.data(), login.size()) == login.size() && file.Commit();
    }
    if (!written) {
        if (FileSystem::Exists(DataPaths::lastLoginFile)) {
            FileSystem::RemoveFile(DataPaths::lastLoginFile);
        }
        ReportError(ErrorCode::CannotWriteToDisk);
    }
}

bool UserExists(std::string_view login) {
    FileHandle file =
        OpenUsersFile(FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        ReportOpenFailure(file.Failure());
        return false;
    }
    // A damaged end is reported by the save that follows the question.
    return ScanToLogin(file, login).end == ScanEnd::Stopped;
}

namespace {

// The records with a login, in the order stored, and whether a record
// was cut short at the file's end.
struct RecordsFound {
    std::vector<UserRecord> records;
    bool damagedEnd = false;
};

// The records with this login; nothing after saying why when the users
// file could not be read.
std::optional<RecordsFound> RecordsWithLogin(std::string_view login) {
    const RecordFileLock lock(DataPaths::usersFile);
    // A lock that nobody can take (no data folder yet, a read-only one)
    // guards no write either, and the file is read without it.
    if (lock.Failure() == OpenFailure::Busy) {
        ReportOpenFailure(OpenFailure::Busy);
        return std::nullopt;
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
        ReportOpenFailure(failure);
        return std::nullopt;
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

} // namespace

LoginAnswer LoginUser(std::string_view login, std::string_view typedPassword) {
    const auto found = RecordsWithLogin(login);
    if (!found) {
        return {std::nullopt, false};
    }
    const std::optional<UserRecord> user = MatchingUser(login, typedPassword, found->records);
    // A record cut short might have been the one; a user found before it
    // logs in all the same.
    if (!user && found->damagedEnd) {
        ReportError(ErrorCode::DatabaseAccess);
    }
    return {user, true};
}

void SaveUser(const UserRecord& given) {
    const RecordFileLock lock(DataPaths::usersFile);
    if (!lock.HeldOrReported()) {
        return;
    }
    UserRecord record = given;
    const bool backedUp = CopyStoreFile(DataPaths::usersTwin, DataPaths::usersFile);
    if (!backedUp) {
        ReportError(ErrorCode::DiskAccess);
    }
    FileHandle file =
        OpenUsersFile(FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        ReportOpenFailure(file.Failure());
        return;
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
        ReportError(ErrorCode::DatabaseAccess);
        return;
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
            ReportError(ErrorCode::DatabaseUpdate);
            return;
        }
        if (!FileSystem::MakeDirectory(UserDirectory(*number))) {
            ReportError(ErrorCode::CannotWriteToDisk);
            return;
        }
        record.directory.Set(std::to_string(*number));
    }

    const UserRecord::Bytes out = record.ToBytes();
    const bool written =
        file.Seek(position) && file.Write(out.data(), out.size()) == out.size() && file.Flush();
    if (!written) {
        UndoShortWrite(file, backedUp, position, previous);
    }
}

void DeleteUser(const UserRecord& currentUser, std::string_view login) {
    if (!UserDirectoryPath(currentUser)) {
        ReportError(ErrorCode::DatabaseAccess);
        return;
    }
    const RecordFileLock lock(DataPaths::usersFile);
    if (!lock.HeldOrReported()) {
        return;
    }
    // The record goes first: once it is gone the doctor is deleted, and a
    // crash before his directory follows leaves only a directory that no
    // record names, which keeps its number taken.
    if (RemoveUserRecord(login)) {
        DeleteDirectoryWithContents(DataPaths::dataDirectory,
                                    std::string(currentUser.directory.View()));
    }
}

std::optional<std::string> UserDirectoryPath(const UserRecord& user) {
    if (!IsDirectoryNumber(user.directory.View())) {
        return std::nullopt;
    }
    return DataPaths::dataDirectory + "/" + std::string(user.directory.View());
}
