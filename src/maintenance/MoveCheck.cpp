/*
 * Reports an unfinished move of a patient between doctors, found by its mark, and whether the
 * patient's files are then at both doctors; the repair finishes such a move. Both paths read the
 * mark and look up the two doctors by login in the users file. When a doctor is gone, the check
 * stops quietly and the repair gives a reason.
 */
#include "MoveCheck.h"

#include "MaintenanceTexts.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "store/DataPaths.h"
#include "store/PatientMove.h"
#include "store/PatientsFile.h"
#include "store/RecordFile.h"
#include "store/UsersFile.h"

#include <optional>

namespace {

using Kind = StoreFinding::Kind;

// A file that cannot be opened gives no records. So a missing users file reads as having no
// doctors, and a missing patients file as having no patients.
template <typename Record> std::vector<Record> ReadRecords(const std::string& path) {
    std::vector<Record> records;
    FileHandle file =
        FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (file.IsOpen()) {
        ScanRecords<Record>(file, [&](const ScannedRecord<Record>& scanned) {
            records.push_back(scanned.record);
            return ScanStep::Next;
        });
    }
    return records;
}

std::optional<UserRecord> DoctorWithLogin(const std::vector<UserRecord>& doctors,
                                          std::string_view login) {
    for (const UserRecord& doctor : doctors) {
        if (doctor.login == login) {
            return doctor;
        }
    }
    return std::nullopt;
}

// Where the doctor keeps the files of his patient with this birth number,
// when a record of his names a directory that is there.
std::optional<std::string> FilesOf(const UserRecord& doctor, const std::string& birthNumber) {
    const auto directory = UserDirectoryPath(doctor);
    if (!directory) {
        return std::nullopt;
    }
    for (const PatientRecord& patient : ReadRecords<PatientRecord>(*directory + "/pac.per")) {
        const auto files = PatientDirectoryPath(doctor, patient);
        // The first patient record with this birth number whose directory exists is returned; a
        // record naming a missing directory is passed over.
        if (patient.birthNumber == birthNumber && files && FileSystem::DirectoryExists(*files)) {
            return files;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<StoreFinding> CheckMoves() {
    std::vector<StoreFinding> findings;
    const Result<MoveMark> mark = ReadMoveMark();
    if (!mark.HasValue()) {
        // When no mark was read, a mark that failed to read is still reported as an unfinished
        // move; without a failure, nothing is reported.
        if (mark.Failures().Failed()) {
            findings.push_back({Kind::UnfinishedMove, moveMarkFile});
        }
        return findings;
    }
    findings.push_back({Kind::UnfinishedMove, moveMarkFile});
    const std::vector<UserRecord> doctors = ReadRecords<UserRecord>(DataPaths::usersFile);
    const auto from = DoctorWithLogin(doctors, mark.Value().fromLogin);
    const auto to = DoctorWithLogin(doctors, mark.Value().toLogin);
    // If either doctor is gone from the users file, only the unfinished move is reported.
    if (!from || !to) {
        return findings;
    }
    const auto atTarget = FilesOf(*to, mark.Value().birthNumber);
    if (FilesOf(*from, mark.Value().birthNumber) && atTarget) {
        // Reported on the target doctor's copy, with the birth number and then the from and to
        // logins as %1, %2 and %3.
        StoreFinding finding{Kind::PatientAtTwoDoctors, *atTarget};
        finding.arguments = {QString::fromStdString(mark.Value().birthNumber), from->login.Text(),
                             to->login.Text()};
        findings.push_back(finding);
    }
    return findings;
}

// Each failure gives its own reason, checked in the order mark, doctors, move; when the move is
// finished, the reason is empty.
MoveRepair FinishUnfinishedMove() {
    const Result<MoveMark> mark = ReadMoveMark();
    if (!mark.HasValue()) {
        return {false, TextOf(MaintenanceText::ReasonMoveMarkUnreadable)};
    }
    const std::vector<UserRecord> doctors = ReadRecords<UserRecord>(DataPaths::usersFile);
    const auto from = DoctorWithLogin(doctors, mark.Value().fromLogin);
    const auto to = DoctorWithLogin(doctors, mark.Value().toLogin);
    if (!from || !to) {
        return {false, TextOf(MaintenanceText::ReasonMoveDoctorMissing)};
    }
    if (!FinishMove(mark.Value(), *from, *to).Moved()) {
        return {false, TextOf(MaintenanceText::ReasonMoveNotFinished)};
    }
    return {true, {}};
}
