/*
 * Moves a patient, with his notes and measurement files, from one doctor to another. Before
 * anything changes, a mark file naming the birth number and both logins is written; then his files
 * are copied while he is stored at the target, his record at the source is deleted, and the mark
 * is removed. A mark still present blocks every new move, and FinishMove reads it to complete or
 * clear the move by where the patient is found. MoveAllPatients runs MovePatient for each record
 * of the source's pac.per; the optional afterStep callback is told of each step reached.
 */
#include "PatientMove.h"

#include "FilePrimitives.h"
#include "NotesFile.h"
#include "PatientsFile.h"
#include "RecordFile.h"
#include "RecordFileLock.h"
#include "UsersFile.h"
#include "model/BirthNumberForm.h"
#include "model/Exceptions.h"
#include "model/Session.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include <array>

namespace {

// A valid mark is at most this many bytes; the reader takes one byte more to see a longer file.
constexpr std::size_t largestMark = 64;
constexpr std::size_t loginCapacity = 8;

// A login in the mark must fit eight characters and hold no CR, LF or NUL, since any of these
// would break the mark's line layout.
bool IsMarkLogin(const std::string& login) {
    return !login.empty() && login.size() <= loginCapacity &&
           login.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
}

Outcome WriteMoveMark(const MoveMark& mark) {
    // Three fields, each ended by "\n"; ReadMoveMark accepts exactly this shape and nothing after
    // it.
    const std::string text = mark.birthNumber + "\n" + mark.fromLogin + "\n" + mark.toLogin + "\n";
    ReplacementFile file(moveMarkFile);
    if (!file.IsOpen() || file.Write(text.data(), text.size()) != text.size() || !file.Commit()) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

Outcome RemoveMoveMark() {
    // A mark that is not there counts as removed.
    if (FileSystem::Exists(moveMarkFile) && !FileSystem::RemoveFile(moveMarkFile)) {
        return Failure{ErrorCode::DiskAccess};
    }
    return {};
}

Session SessionOf(const UserRecord& doctor) {
    Session session;
    session.SetStartValues();
    session.doctor = doctor;
    session.loggedIn = true;
    return session;
}

// Copies a file into a directory made just now, where no name is taken
// yet; the caller waits for the disk once, when all are copied.
bool CopyIntoNewDirectory(const Directory& source, const Directory& target,
                          const std::string& name) {
    FileHandle in =
        FileHandle::OpenIn(source, name, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                           FileHandle::Sharing::SharedRead);
    FileHandle out = FileHandle::CreateNew(target, name);
    if (!in.IsOpen() || !out.IsOpen()) {
        return false;
    }
    std::array<char, 64 * 1024> chunk{};
    while (const std::size_t read = in.Read(chunk.data(), chunk.size())) {
        // A short write fails the copy and with it the move.
        if (out.Write(chunk.data(), read) < read) {
            return false;
        }
    }
    return true;
}

// Copies every file of the patient's directory at the source into his new
// one at the target, and waits until they are on the disk; the notes file
// beside it comes byte for byte too, over the one that storing him wrote.
Outcome CopyPatientFiles(const std::string& sourceDirectory, const std::string& targetDirectory) {
    const Directory source = Directory::Open(sourceDirectory);
    const Directory target = Directory::Open(targetDirectory);
    // No list when the source directory cannot be opened, which fails the copy as DiskAccess.
    const auto entries = source.IsOpen() ? source.List() : std::nullopt;
    if (!entries || !target.IsOpen()) {
        return Failure{ErrorCode::DiskAccess};
    }
    for (const Directory::Entry& entry : *entries) {
        // Only the store's own files move; a temporary left by an
        // interrupted write is not one.
        if (entry.kind != Directory::Kind::File || entry.name.starts_with(".")) {
            continue;
        }
        if (!CopyIntoNewDirectory(source, target, entry.name)) {
            return Failure{ErrorCode::CannotWriteToDisk};
        }
    }
    // The notes lie beside the patient directory, its path plus ".mem".
    const std::string sourceNotes = sourceDirectory + ".mem";
    if (FileSystem::Exists(sourceNotes) && !CopyStoreFile(targetDirectory + ".mem", sourceNotes)) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    // One sync for all copied files, so none is counted as copied before it is on the disk.
    if (!target.SyncFileSystem()) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

Failure AtBothDoctors(const UserRecord& from, const UserRecord& to) {
    return {ErrorCode::PatientAtBothDoctors,
            QStringLiteral("%1 → %2").arg(from.login.Text(), to.login.Text())};
}

void Step(const MoveStepSeam& afterStep, MoveStep step) {
    if (afterStep) {
        afterStep(step);
    }
}

// Steps 2 to 5 for a patient found at the source; the mark is written.
PatientMoveResult CarryOver(Session& source, const UserRecord& to, std::string_view birthNumber,
                            const MoveStepSeam& afterStep) {
    PatientMoveResult result;
    const PatientRecord patient = source.patient;
    const std::string sourceDirectory = *PatientDirectoryPath(source.doctor, patient);
    // No measurement is stored at the source while his files are copied.
    const RecordFileLock measurementsLock(sourceDirectory + "/mer.per");
    if (Outcome taken = measurementsLock.Taken(); taken.Failed()) {
        result.failures.Add(taken);
        return result;
    }
    QString notes;
    try {
        // A missing notes file gives empty notes; an unreadable one stops the move before anything
        // is stored at the target.
        notes = ReadNotesFile(sourceDirectory + ".mem").value_or(QString());
    } catch (const EReadError&) {
        result.failures.Add(
            {ErrorCode::NotesUnreadable, QString::fromStdString(sourceDirectory + ".mem")});
        return result;
    }
    Session target = SessionOf(to);
    // SavePatient hands the callback the target directory; FilesCopied is reported only when the
    // copy succeeded, and its outcome goes back to SavePatient.
    const PatientSave save = SavePatient(target, patient, notes, [&](const std::string& directory) {
        Outcome copied = CopyPatientFiles(sourceDirectory, directory);
        if (copied.Succeeded()) {
            Step(afterStep, MoveStep::FilesCopied);
        }
        return copied;
    });
    // He appeared at the target since MovePatient looked; nothing of his is changed.
    if (save.alreadyStored) {
        result.refusal = MoveRefusal::AlreadyAtTarget;
        result.failures.Add(AtBothDoctors(source.doctor, to));
        return result;
    }
    result.failures.Add(save.failures);
    if (!save.stored) {
        if (save.notesFailed) {
            result.failures.Add({ErrorCode::CannotWriteToDisk});
        }
        return result;
    }
    Step(afterStep, MoveStep::RecordAdded);
    // Deleting him at the source is the last change; if it fails he is at both doctors and the
    // mark stays for FinishMove.
    if (Outcome removed = DeletePatient(source, birthNumber); removed.Failed()) {
        // He is whole at the target; the mark stays, so that the check
        // finishes the move.
        result.failures.Add(removed);
        return result;
    }
    Step(afterStep, MoveStep::SourceRemoved);
    result.failures.Add(RemoveMoveMark());
    return result;
}

} // namespace

Result<MoveMark> ReadMoveMark() {
    FileHandle file =
        FileHandle::Open(moveMarkFile, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        if (file.Failure() == OpenFailure::Missing) {
            // No mark file means no move is unfinished.
            return {std::nullopt, {}};
        }
        return FailureToOpen(file.Failure());
    }
    std::array<char, largestMark + 1> bytes{};
    const std::size_t read = file.Read(bytes.data(), bytes.size());
    std::string text(bytes.data(), read);
    // The mark is made empty before it is written whole: a move stopped
    // then had moved nothing yet.
    if (text.empty()) {
        return {std::nullopt, {}};
    }
    MoveMark mark;
    std::string* fields[] = {&mark.birthNumber, &mark.fromLogin, &mark.toLogin};
    std::size_t at = 0;
    // Splits the text at "\n" into birth number, source login and target login; a missing line end
    // is damage.
    for (std::string* field : fields) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            return Failure{ErrorCode::DatabaseAccess, QString::fromStdString(moveMarkFile)};
        }
        *field = text.substr(at, end - at);
        at = end + 1;
    }
    // Damaged as well when the file is longer than a mark may be, has text after the third line,
    // or holds a field of the wrong form.
    if (read > largestMark || at != text.size() || !HasBirthNumberForm(mark.birthNumber) ||
        !IsMarkLogin(mark.fromLogin) || !IsMarkLogin(mark.toLogin)) {
        return Failure{ErrorCode::DatabaseAccess, QString::fromStdString(moveMarkFile)};
    }
    return mark;
}

PatientMoveResult MovePatient(const UserRecord& from, const UserRecord& to,
                              std::string_view birthNumber, const MoveStepSeam& afterStep) {
    PatientMoveResult result;
    // Moving a patient to his own doctor is refused before any file is read.
    if (from.login == to.login.View()) {
        result.refusal = MoveRefusal::SameDoctor;
        return result;
    }
    const Result<MoveMark> unfinished = ReadMoveMark();
    // A mark, or a mark file that cannot be read, means another move may be half done, so this one
    // does not start.
    if (unfinished.HasValue() || unfinished.Failures().Failed()) {
        result.refusal = MoveRefusal::AnotherMoveUnfinished;
        result.failures.Add(unfinished.Failures());
        return result;
    }
    Session source = SessionOf(from);
    const Result<PatientRecord> atSource = FindPatient(source, birthNumber);
    result.failures.Add(atSource.Failures());
    if (!atSource.HasValue()) {
        // Not found with no failure is a refusal; not found because the search failed carries only
        // the failures.
        if (atSource.Failures().Succeeded()) {
            result.refusal = MoveRefusal::NotAtSource;
        }
        return result;
    }
    Session target = SessionOf(to);
    const Result<PatientRecord> atTarget = FindPatient(target, birthNumber);
    result.failures.Add(atTarget.Failures());
    if (atTarget.HasValue()) {
        result.refusal = MoveRefusal::AlreadyAtTarget;
        result.failures.Add(AtBothDoctors(from, to));
        return result;
    }
    // A failed search at the target leaves it unknown whether he is there, so the move stops
    // before writing the mark.
    if (atTarget.Failures().Failed()) {
        return result;
    }
    const MoveMark mark{std::string(birthNumber), std::string(from.login.View()),
                        std::string(to.login.View())};
    // The mark is on the disk before anything changes, so a move stopped at any later step can be
    // finished from it.
    if (Outcome written = WriteMoveMark(mark); written.Failed()) {
        result.failures.Add(written);
        return result;
    }
    Step(afterStep, MoveStep::MarkWritten);
    PatientMoveResult carried = CarryOver(source, to, birthNumber, afterStep);
    // A move that got nowhere leaves no mark behind.
    if (carried.failures.Failed() && !FindPatient(target, birthNumber).HasValue()) {
        carried.failures.Add(RemoveMoveMark());
    }
    return carried;
}

AllPatientsMove MoveAllPatients(const UserRecord& from, const UserRecord& to) {
    AllPatientsMove all;
    const auto directory = UserDirectoryPath(from);
    if (!directory) {
        all.failures.Add({ErrorCode::DatabaseAccess});
        return all;
    }
    std::vector<std::string> birthNumbers;
    {
        FileHandle file =
            FileHandle::Open(*directory + "/pac.per", FileHandle::Access::Read,
                             FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
        if (!file.IsOpen()) {
            if (file.Failure() != OpenFailure::Missing) {
                all.failures.Add(FailureToOpen(file.Failure()));
            }
            return all;
        }
        // Birth numbers are gathered and the file closed before moving, since each move deletes a
        // record from this file.
        ScanRecords<PatientRecord>(file, [&](const ScannedRecord<PatientRecord>& scanned) {
            birthNumbers.emplace_back(scanned.record.birthNumber.View());
            return ScanStep::Next;
        });
    }
    for (const std::string& birthNumber : birthNumbers) {
        PatientMoveResult one = MovePatient(from, to, birthNumber);
        // A patient already at the target is listed in refused and the rest still move.
        if (one.refusal == MoveRefusal::AlreadyAtTarget) {
            all.refused.push_back(birthNumber);
            continue;
        }
        // Any other unmoved patient stops the whole run; a stop without a failure is still
        // reported, as DatabaseUpdate, so the caller never sees a short run as a clean one.
        if (!one.Moved()) {
            all.failures.Add(one.failures);
            if (one.failures.Succeeded()) {
                all.failures.Add({ErrorCode::DatabaseUpdate});
            }
            return all;
        }
        ++all.moved;
    }
    return all;
}

// Chooses by where the patient is found: at both, the source copy is deleted; only at the source,
// the move runs again; only at the target, just the mark goes; at neither, the mark stays with an
// error.
PatientMoveResult FinishMove(const MoveMark& mark, const UserRecord& from, const UserRecord& to) {
    PatientMoveResult result;
    Session source = SessionOf(from);
    const Result<PatientRecord> atSource = FindPatient(source, mark.birthNumber);
    result.failures.Add(atSource.Failures());
    // If either search fails, the mark is kept, since which step to finish is unknown.
    if (result.failures.Failed()) {
        return result;
    }
    Session target = SessionOf(to);
    const Result<PatientRecord> atTarget = FindPatient(target, mark.birthNumber);
    result.failures.Add(atTarget.Failures());
    if (result.failures.Failed()) {
        return result;
    }
    if (atSource.HasValue() && atTarget.HasValue()) {
        // He is whole at the target: the copy at the source goes.
        result.failures.Add(DeletePatient(source, mark.birthNumber));
    } else if (atSource.HasValue()) {
        // The move stopped before he was stored at the target; what it
        // copied there no record names. It runs again.
        return CarryOver(source, to, mark.birthNumber, {});
    } else if (!atTarget.HasValue()) {
        // At neither doctor: the mark is kept for whoever looks into it.
        result.failures.Add({ErrorCode::DatabaseAccess, QString::fromStdString(moveMarkFile)});
    }
    // The mark is removed only when every step here succeeded.
    if (result.failures.Succeeded()) {
        result.failures.Add(RemoveMoveMark());
    }
    return result;
}
