/*
 * Handles the administrator's work on doctor accounts: listing them with patient counts, renaming
 * them, resetting passwords, letting a doctor choose his own, and deleting one. Patient counts
 * come from scanning each doctor's pac.per with ScanRecords, and changes go through SaveUser and
 * DeleteUser. Each password change is paired with a PasswordChangeMarks update in a fixed order,
 * so that an interruption leaves at worst one extra request for a new password.
 */
#include "DoctorAccounts.h"

#include "AuditLog.h"
#include "DataPaths.h"
#include "FilePrimitives.h"
#include "PasswordChangeMarks.h"
#include "PasswordForm.h"
#include "RecordFile.h"
#include "UsersFile.h"
#include "model/PatientRecord.h"
#include "platform/FileHandle.h"

Result<std::vector<DoctorSummary>> ListDoctors() {
    FileHandle file =
        FileHandle::Open(DataPaths::usersFile, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        // A missing users file means there are no doctors yet, not a failure.
        if (file.Failure() == OpenFailure::Missing) {
            return std::vector<DoctorSummary>{};
        }
        return FailureToOpen(file.Failure());
    }
    std::vector<DoctorSummary> doctors;
    const RecordScan scan =
        ScanRecords<UserRecord>(file, [&](const ScannedRecord<UserRecord>& stored) {
            doctors.push_back({stored.record, std::nullopt});
            return ScanStep::Next;
        });
    // The users file is closed before the per-doctor reads, so it is not held open while each
    // pac.per is opened.
    file.Close();
    Outcome failures;
    // Doctors read before a record cut short are still returned, with DatabaseAccess beside them.
    if (scan.end == ScanEnd::DamagedEnd) {
        failures.Add({ErrorCode::DatabaseAccess});
    }
    for (DoctorSummary& summary : doctors) {
        const Result<std::size_t> count = CountPatients(summary.doctor);
        // A count that has a value but failures beside it is still shown. Only a count with no
        // value leaves patients empty.
        if (count.HasValue()) {
            summary.patients = count.Value();
        }
    }
    return {std::move(doctors), std::move(failures)};
}

Result<std::size_t> CountPatients(const UserRecord& doctor) {
    const auto directory = UserDirectoryPath(doctor);
    // A doctor with no usable directory path is treated as a damaged store.
    if (!directory) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    FileHandle file =
        FileHandle::Open(*directory + "/pac.per", FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        if (file.Failure() == OpenFailure::Missing) {
            return std::size_t{0};
        }
        return FailureToOpen(file.Failure());
    }
    std::size_t count = 0;
    const RecordScan scan = ScanRecords<PatientRecord>(file, [&](const auto&) {
        ++count;
        return ScanStep::Next;
    });
    Outcome failures;
    if (scan.end == ScanEnd::DamagedEnd) {
        failures.Add({ErrorCode::DatabaseAccess});
    }
    return {count, std::move(failures)};
}

Outcome RenameDoctor(UserRecord doctor, const QString& firstName, const QString& surname) {
    // If SetText refuses either name, nothing is saved and the stored record stays as it was.
    if (!doctor.firstName.SetText(firstName) || !doctor.surname.SetText(surname)) {
        return Failure{ErrorCode::DatabaseUpdate};
    }
    return SaveUser(doctor, auditByAdministrator);
}

Outcome ResetDoctorPassword(UserRecord doctor, std::string_view typedPassword) {
    // When the mark cannot be set, the password is not changed either.
    Outcome outcome = PasswordChangeMarks::SetDue(doctor.login.View(), true);
    if (outcome.Failed()) {
        return outcome;
    }
    doctor.password = StoredPasswordForm(doctor.login.View(), typedPassword);
    outcome.Add(SaveUser(doctor, auditByAdministrator));
    return outcome;
}

Result<UserRecord> ChooseOwnPassword(const UserRecord& doctor, std::string_view typedPassword) {
    UserRecord changed = doctor;
    changed.password = StoredPasswordForm(doctor.login.View(), typedPassword);
    // The password is saved before the mark is cleared, so a failure between the two leaves the
    // new password still marked. Unlike the administrator's changes, this save passes no
    // auditByAdministrator.
    if (Outcome saved = SaveUser(changed); saved.Failed()) {
        return {std::nullopt, std::move(saved)};
    }
    return {changed, PasswordChangeMarks::SetDue(doctor.login.View(), false)};
}

DoctorDeletion DeleteDoctor(const UserRecord& doctor) {
    DoctorDeletion deletion;
    const Result<std::size_t> patients = CountPatients(doctor);
    // Both a count with no value and a count with failures beside it stop the deletion.
    // patientsLeft stays 0 here, so Deleted() is false only because of the failures.
    if (!patients.HasValue() || patients.Failures().Failed()) {
        // Patients that cannot be counted may be there.
        deletion.failures.Add(patients.Failures());
        return deletion;
    }
    deletion.patientsLeft = patients.Value();
    if (deletion.patientsLeft > 0) {
        return deletion;
    }
    deletion.failures.Add(DeleteUser(doctor, doctor.login.View(), auditByAdministrator));
    // The mark is cleared only once the record is gone, so a failed deletion keeps the doctor's
    // pending request.
    if (deletion.failures.Succeeded()) {
        deletion.failures.Add(PasswordChangeMarks::SetDue(doctor.login.View(), false));
    }
    return deletion;
}
