#pragma once

#include "model/Outcome.h"
#include "model/UserRecord.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The administrator's view of the doctors: who they are and how many
// patients each has, never who the patients are; changing a doctor's
// names, setting him a new password that he must replace at his next
// login, and deleting a doctor who has no patients left.

struct DoctorSummary {
    UserRecord doctor; // with the stored form of his password, never shown
    // Nothing when his patients file cannot be read.
    std::optional<std::size_t> patients;
};

// Every doctor in the users file's order; failures beside them when the
// file cannot be read or ends in a record cut short.
Result<std::vector<DoctorSummary>> ListDoctors();

// The number of whole patient records the doctor's patients file holds; 0
// when he has none yet.
Result<std::size_t> CountPatients(const UserRecord& doctor);

// Rewrites the doctor's record in place with the new names; his login,
// password and directory stay.
[[nodiscard]] Outcome RenameDoctor(UserRecord doctor, const QString& firstName,
                                   const QString& surname);

// Gives the doctor a new password and marks him to choose his own at his
// next login. The mark is written first: a crash between the two leaves
// the old password with a mark, which only asks for a new password once
// more.
[[nodiscard]] Outcome ResetDoctorPassword(UserRecord doctor, std::string_view typedPassword);

// The doctor's own new password, which takes his mark away: his record
// as stored with it, and failures beside; no record when it could not be
// stored.
Result<UserRecord> ChooseOwnPassword(const UserRecord& doctor, std::string_view typedPassword);

struct [[nodiscard]] DoctorDeletion {
    // The patients that refused the deletion.
    std::size_t patientsLeft = 0;
    Outcome failures = {};

    bool Deleted() const { return patientsLeft == 0 && failures.Succeeded(); }
};

// Deletes the doctor, his record and then his empty directory, only when
// he has no patients left.
DoctorDeletion DeleteDoctor(const UserRecord& doctor);
