/*
 * Test helpers for doctor 0's patients file. They log a session in with directory "0", build a
 * filled-in patient record, give a record's bytes for comparing with file contents, and read the
 * file back as records and as their directory numbers.
 */
#pragma once

#include "TempWorkDir.h"
#include "model/PatientRecord.h"
#include "model/Session.h"
#include "store/FilePrimitives.h"
#include "store/RecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A doctor with directory data/0, logged in, and ways to read back what
// the patients file holds.
inline void LogInDoctorZero(Session& session) {
    // ASSERT_TRUE in a void helper only returns from the helper on failure, so callers must check
    // for a fatal failure themselves; "data" is ensured before "data/0".
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    ASSERT_TRUE(EnsureDirectory("data/0").HasValue());
    session.doctor.login.Set("anna");
    session.doctor.directory.Set("0");
    session.loggedIn = true;
}

inline const std::string patientsFile = "data/0/pac.per";
inline const std::string patientsTwin = "data/0/paczal.per";

// Both names default to one fixed value, so tests that need distinct patients vary the birth
// number. The names go through SetText from UTF-8 because they may hold non-ASCII letters, as the
// default surname does, while the other fields take plain text through Set.
inline PatientRecord MakePatient(std::string_view birthNumber, std::string_view surname = "Dvořák",
                                 std::string_view firstName = "Petr") {
    PatientRecord patient;
    patient.birthNumber.Set(birthNumber);
    patient.insurer.Set("111");
    patient.firstName.SetText(QString::fromUtf8(firstName.data(), qsizetype(firstName.size())));
    patient.surname.SetText(QString::fromUtf8(surname.data(), qsizetype(surname.size())));
    patient.street.Set("Dlouha");
    patient.houseNumber.Set("12");
    patient.city.Set("Brno");
    patient.postcode.Set("60200");
    return patient;
}

inline std::string PatientBytes(const PatientRecord& patient) {
    const PatientRecord::Bytes bytes = patient.ToBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Reads the whole file at once and splits it into records; pass patientsTwin to check the backup
// copy instead.
inline std::vector<PatientRecord> ReadPatients(const std::string& path = patientsFile) {
    return RecordsOfBytes<PatientRecord>(ReadWholeFile(path));
}

inline std::vector<std::string> DirNumbers(const std::vector<PatientRecord>& patients) {
    std::vector<std::string> numbers;
    for (const PatientRecord& patient : patients) {
        numbers.emplace_back(patient.dirNumber.View());
    }
    return numbers;
}
