#include "MoveCheck.h"

#include "MaintenanceTexts.h"
#include "model/Cp1250.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "store/DataPaths.h"
#include "store/PatientMove.h"
#include "store/PatientsFile.h"
#include "store/RecordFile.h"
#include "store/UsersFile.h"

#include <map>
#include <optional>

namespace {

using Kind = StoreFinding::Kind;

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

// Where the patient's files are, when his record names a directory that
// is there.
std::optional<std::string> FilesOf(const UserRecord& doctor, const PatientRecord& patient) {
    const auto directory = PatientDirectoryPath(doctor, patient);
    if (!directory || !FileSystem::DirectoryExists(*directory)) {
        return std::nullopt;
    }
    return directory;
}

} // namespace

std::vector<StoreFinding> CheckMoves() {
    std::vector<StoreFinding> findings;
    const Result<MoveMark> mark = ReadMoveMark();
    if (mark.HasValue() || mark.Failures().Failed()) {
        findings.push_back({Kind::UnfinishedMove, moveMarkFile});
    }
    // Where each birth number was first found with his files.
    std::map<std::string, std::string> firstDoctor;
    for (const UserRecord& doctor : ReadRecords<UserRecord>(DataPaths::usersFile)) {
        const auto directory = UserDirectoryPath(doctor);
        if (!directory) {
            continue;
        }
        for (const PatientRecord& patient : ReadRecords<PatientRecord>(*directory + "/pac.per")) {
            const auto files = FilesOf(doctor, patient);
            if (!files) {
                continue;
            }
            const std::string birthNumber(patient.birthNumber.View());
            const auto [first, isFirst] =
                firstDoctor.emplace(birthNumber, std::string(doctor.login.View()));
            if (!isFirst) {
                StoreFinding finding{Kind::PatientAtTwoDoctors, *files};
                finding.arguments = {QString::fromStdString(birthNumber),
                                     Cp1250::Decode(first->second), doctor.login.Text()};
                findings.push_back(finding);
            }
        }
    }
    return findings;
}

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
