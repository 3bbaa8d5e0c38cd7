#pragma once

#include "model/UserRecord.h"

#include <optional>
#include <string_view>
#include <vector>

class QComboBox;

class QString;

// A doctor as the program names him to others: "Jan Novák (novak)", the
// names that are filled in and the login.
QString DoctorName(const UserRecord& doctor);

// The doctors a patient can be moved to, in the users file's order,
// without the one he is at. Failures to read the users file are shown.
std::vector<UserRecord> OtherDoctors(std::string_view exceptLogin);

void FillDoctorChoice(QComboBox& choice, const std::vector<UserRecord>& doctors);

// The chosen doctor; nothing when the list is empty.
std::optional<UserRecord> ChosenDoctor(const QComboBox& choice,
                                       const std::vector<UserRecord>& doctors);
