#include "PatientsFile.h"

#include "AuditLog.h"
#include "DirectoryNumber.h"
#include "FilePrimitives.h"
#include "NotesFile.h"
#include "RecordFile.h"
#include "RecordFileLock.h"
#include "UsersFile.h"
#include "model/Exceptions.h"
#include "model/Session.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t recordSize = PatientRecord::size;

// The two record files of one doctor.
struct PatientsFiles {
    explicit PatientsFiles(const std::string& userDirectory)
        : directory(userDirectory), file(userDirectory + "/pac.per"),
          twin(userDirectory + "/paczal.per") {}

    std::string directory;
    std::string file;
    std::string twin;
};

FileHandle OpenPatientsFile(const std::string& path, FileHandle::Access access,
                            FileHandle::Creation creation) {
    return FileHandle::Open(path, access, creation, FileHandle::Sharing::Exclusive);
}

// Reads up to the first record with this birth number.
RecordScan ScanToBirthNumber(FileHandle& file, std::string_view birthNumber,
                             std::optional<PatientRecord>& found) {
    return ScanRecords<PatientRecord>(file, [&](const ScannedRecord<PatientRecord>& stored) {
        if (!(stored.record.birthNumber == birthNumber)) {
            return ScanStep::Next;
        }
        found = stored.record;
        return ScanStep::Stop;
    });
}

// Everything a save needs to know of the file, read in one pass.
struct StoredPatients {
    std::string bytes;                  // the whole file as it was read
    std::optional<std::size_t> matchAt; // the first record with the birth number
    std::vector<std::uint32_t> numbers; // the numbers that records hold, in order
    bool damagedEnd = false;
};

StoredPatients ReadStoredPatients(FileHandle& file, std::string_view birthNumber) {
    StoredPatients stored;
    // Room for the whole file and a new record at once: a doctor's file
    // grows to megabytes, and growing it step by step would copy it again
    // and again.
    stored.bytes.reserve(std::size_t(file.Size()) + recordSize);
    const RecordScan scan =
        ScanRecords<PatientRecord>(file, [&](const ScannedRecord<PatientRecord>& scanned) {
            stored.bytes.append(scanned.bytes.begin(), scanned.bytes.end());
            const PatientRecord& record = scanned.record;
            if (!stored.matchAt && record.birthNumber == birthNumber) {
                stored.matchAt = std::size_t(scanned.position);
            }
            if (const auto number = DirectoryNumberIn(record.dirNumber.View())) {
                stored.numbers.push_back(*number);
            }
            return ScanStep::Next;
        });
    stored.bytes += scan.cutShort;
    std::sort(stored.numbers.begin(), stored.numbers.end());
    stored.damagedEnd = scan.end == ScanEnd::DamagedEnd;
    return stored;
}

// What a save changed in the bytes it read: the record's place and what
// stood there before (nothing for a record appended).
struct RecordEdit {
    std::size_t at = 0;
    std::string previous;
};

// Puts the bytes back as they were before the edit.
void UndoEdit(std::string& bytes, const RecordEdit& edit) {
    bytes.replace(edit.at, recordSize, edit.previous);
}

// A patient already stored keeps his directory; his record is replaced
// where it stands.
Result<RecordEdit> ReplaceStoredRecord(StoredPatients& stored, PatientRecord& record) {
    RecordEdit edit{*stored.matchAt, stored.bytes.substr(*stored.matchAt, recordSize)};
    PatientRecord::Bytes bytes{};
    std::copy_n(edit.previous.begin(), recordSize, bytes.begin());
    const PatientRecord previous = PatientRecord::FromBytes(bytes);
    if (!IsDirectoryNumber(previous.dirNumber.View())) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    record.dirNumber = previous.dirNumber;
    const PatientRecord::Bytes out = record.ToBytes();
    std::copy(out.begin(), out.end(), stored.bytes.begin() + std::ptrdiff_t(edit.at));
    return edit;
}

// A new patient gets the lowest free directory number and his record is
// appended. Returns the directory made for him, or why there is none.
Result<std::string> AppendNewRecord(const PatientsFiles& files, StoredPatients& stored,
                                    PatientRecord& record) {
    if (stored.damagedEnd) {
        // Appending after a damaged end would misalign every new record.
        return Failure{ErrorCode::DatabaseAccess};
    }
    // A number that a record holds stays his even when his directory
    // is gone, so no two patients ever share one.
    const auto number = LowestFreeNumber([&](std::uint32_t n) {
        return std::binary_search(stored.numbers.begin(), stored.numbers.end(), n) ||
               FileSystem::Exists(files.directory + "/" + std::to_string(n));
    });
    if (!number) {
        return Failure{ErrorCode::DatabaseUpdate};
    }
    std::string directory = files.directory + "/" + std::to_string(*number);
    if (!FileSystem::MakeDirectory(directory)) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    record.dirNumber.Set(std::to_string(*number));
    const PatientRecord::Bytes out = record.ToBytes();
    stored.bytes.append(out.begin(), out.end());
    return directory;
}

// Replaces the notes file with the notes; false when it cannot be
// written, and it then keeps what it held.
bool WroteNotes(const std::string& path, const QString& notes) {
    try {
        WriteNotesFile(path, notes);
        return true;
    } catch (const EFCreateError&) {
        return false;
    }
}

// Replaces a file whole; a crash leaves the old content or the new one.
bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    ReplacementFile file(path);
    return file.IsOpen() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Commit();
}

// Puts pac.per back as it was before a save that could not be written:
// from its copy, or else from the bytes it held. A twin that is a second
// name of the file shows the directory takes new files, so the failed
// replacement never touched the file (only a directory that takes none
// has its files rewritten in place), and nothing is to be put back. Error
// 2 when it could not be put back.
Outcome RestorePatientsFile(const PatientsFiles& files, TwinKept twin,
                            const std::string& original) {
    if (twin == TwinKept::AsSecondName) {
        return {};
    }
    const bool restored = twin == TwinKept::AsCopy ? CopyStoreFile(files.file, files.twin)
                                                   : WriteWholeFile(files.file, original);
    if (!restored) {
        return Failure{ErrorCode::DiskAccess};
    }
    return {};
}

// Removes the first record with this birth number by rebuilding the file
// from its twin, which must therefore hold the file as it is now. False
// when the record could not be removed; true also when there was no such
// record. Either way what went wrong is added to the outcome.
bool RemovePatientRecord(const PatientsFiles& files, std::string_view birthNumber,
                         Outcome& outcome) {
    if (!CopyToTwin(files.twin, files.file)) {
        outcome.Add({ErrorCode::DiskAccess});
        return false;
    }
    FileHandle file = OpenPatientsFile(files.file, FileHandle::Access::ReadWrite,
                                       FileHandle::Creation::CreateIfMissing);
    if (!file.IsOpen()) {
        outcome.Add(FailureToOpen(file.Failure()));
        return false;
    }
    std::optional<PatientRecord> stored;
    const RecordScan scan = ScanToBirthNumber(file, birthNumber, stored);
    if (scan.end == ScanEnd::DamagedEnd) {
        outcome.Add({ErrorCode::DatabaseAccess});
    }
    if (!stored) {
        return true;
    }
    file.Close();
    if (!CopyFileSkipping(files.file, files.twin, std::uint32_t(scan.position), recordSize)) {
        outcome.Add({ErrorCode::DiskAccess});
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> PatientDirectoryPath(const UserRecord& user,
                                                const PatientRecord& patient) {
    const auto userDirectory = UserDirectoryPath(user);
    if (!userDirectory || !IsDirectoryNumber(patient.dirNumber.View())) {
        return std::nullopt;
    }
    return *userDirectory + "/" + std::string(patient.dirNumber.View());
}

std::optional<std::string> PatientNotesPath(const UserRecord& user, const PatientRecord& patient) {
    const auto directory = PatientDirectoryPath(user, patient);
    if (!directory) {
        return std::nullopt;
    }
    return *directory + ".mem";
}

Result<PatientRecord> FindPatient(Session& session, std::string_view birthNumber) {
    const auto userDirectory = UserDirectoryPath(session.doctor);
    if (!userDirectory) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    const Result<bool> directoryThere = EnsureDirectory(*userDirectory);
    if (!directoryThere.HasValue() || !directoryThere.Value()) {
        // Made just now, or not made: the lookup fails. Something else in
        // its place is told as it is.
        Outcome outcome = directoryThere.Failures();
        if (FileSystem::DirectoryExists(*userDirectory) || !FileSystem::Exists(*userDirectory)) {
            outcome.Add({ErrorCode::DatabaseAccess});
        }
        return {std::nullopt, outcome};
    }
    const PatientsFiles files(*userDirectory);
    FileHandle file =
        OpenPatientsFile(files.file, FileHandle::Access::Read, FileHandle::Creation::MustExist);
    if (!file.IsOpen()) {
        // Without a file no patient has been stored yet; a file that is
        // there but cannot be opened must not pass for an unknown patient.
        if (file.Failure() != OpenFailure::Missing) {
            return FailureToOpen(file.Failure());
        }
        return {std::nullopt, {}};
    }
    std::optional<PatientRecord> stored;
    if (ScanToBirthNumber(file, birthNumber, stored).end == ScanEnd::DamagedEnd) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    if (!stored) {
        return {std::nullopt, {}};
    }
    if (!IsDirectoryNumber(stored->dirNumber.View())) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    session.patient = *stored;
    session.patient.birthNumber.Set(birthNumber);
    session.patientLoaded = true;
    return session.patient;
}

PatientSave SavePatient(Session& session, PatientRecord record, const QString& notes,
                        const NewPatientFiller& fillNewDirectory) {
    PatientSave save;
    const auto userDirectory = UserDirectoryPath(session.doctor);
    if (!userDirectory) {
        save.failures.Add({ErrorCode::DatabaseAccess});
        return save;
    }
    const PatientsFiles files(*userDirectory);
    const RecordFileLock lock(files.file);
    if (Outcome taken = lock.Taken(); taken.Failed()) {
        save.failures.Add(taken);
        return save;
    }
    const TwinKept twin = KeepAsTwin(files.twin, files.file);
    if (twin == TwinKept::Not) {
        save.failures.Add({ErrorCode::DiskAccess});
    }

    StoredPatients stored;
    {
        FileHandle file = OpenPatientsFile(files.file, FileHandle::Access::ReadWrite,
                                           FileHandle::Creation::CreateIfMissing);
        if (!file.IsOpen()) {
            save.failures.Add(FailureToOpen(file.Failure()));
            return save;
        }
        stored = ReadStoredPatients(file, record.birthNumber.View());
    }

    // The bytes read are edited in place: a doctor's file runs to
    // megabytes, and the edit is undone should the write fail.
    RecordEdit edit;
    std::optional<std::string> createdDirectory;
    if (stored.matchAt && fillNewDirectory) {
        save.alreadyStored = true;
        return save;
    }
    if (stored.matchAt) {
        const Result<RecordEdit> replaced = ReplaceStoredRecord(stored, record);
        if (!replaced.HasValue()) {
            save.failures.Add(replaced.Failures());
            return save;
        }
        edit = replaced.Value();
    } else {
        edit.at = stored.bytes.size();
        const Result<std::string> made = AppendNewRecord(files, stored, record);
        if (!made.HasValue()) {
            save.failures.Add(made.Failures());
            return save;
        }
        createdDirectory = made.Value();
        // A new patient's notes are there before the record that names
        // them, so that a crash between the two leaves no patient without
        // notes, only a directory and notes that no record names.
        try {
            if (!WroteNotes(*createdDirectory + ".mem", notes)) {
                FileSystem::RemoveDirectory(*createdDirectory);
                save.notesFailed = true;
                return save;
            }
            if (fillNewDirectory) {
                if (Outcome filled = fillNewDirectory(*createdDirectory); filled.Failed()) {
                    save.failures.Add(filled);
                    save.failures.Add(DeleteDirectoryWithContents(
                        *userDirectory, std::string(record.dirNumber.View())));
                    FileSystem::RemoveFile(*createdDirectory + ".mem");
                    return save;
                }
            }
        } catch (...) {
            FileSystem::RemoveDirectory(*createdDirectory);
            throw;
        }
    }

    if (!WriteWholeFile(files.file, stored.bytes)) {
        UndoEdit(stored.bytes, edit);
        save.failures.Add(RestorePatientsFile(files, twin, stored.bytes));
        if (createdDirectory) {
            FileSystem::RemoveFile(*createdDirectory + ".mem");
            FileSystem::RemoveDirectory(*createdDirectory);
        }
        save.failures.Add({ErrorCode::CannotWriteToDisk});
        return save;
    }
    session.patient.dirNumber = record.dirNumber;
    save.stored = true;
    // A patient brought from another doctor is logged as the move.
    if (!fillNewDirectory) {
        RecordAudit(AuditWho(session.doctor),
                    createdDirectory ? AuditAction::PatientRegistered : AuditAction::PatientChanged,
                    AuditAbout(session.doctor, record));
    }
    if (!createdDirectory) {
        save.notesFailed = !WroteNotes(*PatientNotesPath(session.doctor, record), notes);
    }
    return save;
}

Outcome DeletePatient(Session& session, std::string_view birthNumber) {
    const auto userDirectory = UserDirectoryPath(session.doctor);
    const auto patientDirectory = PatientDirectoryPath(session.doctor, session.patient);
    if (!userDirectory || !patientDirectory) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    const PatientsFiles files(*userDirectory);
    const RecordFileLock lock(files.file);
    if (Outcome taken = lock.Taken(); taken.Failed()) {
        return taken;
    }
    // The record goes first: once it is gone the patient is deleted, and a
    // crash before his files follow leaves only a directory and notes that
    // no record names, which keep their number taken.
    Outcome outcome;
    if (!RemovePatientRecord(files, birthNumber, outcome)) {
        return outcome;
    }
    outcome.Add(
        DeleteDirectoryWithContents(*userDirectory, std::string(session.patient.dirNumber.View())));
    const std::string notes = *PatientNotesPath(session.doctor, session.patient);
    if (FileSystem::Exists(notes) && !FileSystem::RemoveFile(notes)) {
        outcome.Add({ErrorCode::DiskAccess});
    }
    session.patientLoaded = false;
    return outcome;
}

std::optional<QString> ReadPatientNotes(const Session& session) {
    const auto path = PatientNotesPath(session.doctor, session.patient);
    if (!path) {
        return std::nullopt;
    }
    return ReadNotesFile(*path);
}
