#pragma once

#include "PasswordForm.h"
#include "PasswordLockout.h"
#include "model/Outcome.h"

#include <string>
#include <string_view>

// The clinic's administrator: one password, apart from the doctors', that
// opens restore, repair and the editing of doctors. It is kept in
// data/spravce.per only in its stored form (see PasswordForm), derived as
// a doctor's is, with the administrator's own name as the salt. The file
// is 19 bytes: "VSKS", the format's version as a 32-bit little-endian
// number (1), and the stored form in an 11-byte field ending in NUL.
namespace AdminAccount {

inline const std::string fileName = "spravce.per";
inline const std::string file = "data/" + fileName;

enum class State {
    NotSetUp, // no file: administration has never been used
    SetUp,
    // The file is there but cannot be read or holds no valid password.
    // Never taken for "not set up": that would let anyone at the PC choose
    // a new administrator's password.
    Damaged,
};

struct Stored {
    State state = State::NotSetUp;
    PasswordForm form;
    Outcome failures = {}; // why a damaged file could not be used
};

Stored ReadAccount();

// Stores the administrator's new password (its stored form), replacing the
// file whole so that a crash leaves the old password or the new one. The
// audit log gets the change, never the password.
[[nodiscard]] Outcome SetPassword(std::string_view typedPassword);

enum class Check {
    Right,
    Wrong,
    Wait,     // too many wrong passwords in a row: not judged yet
    NotSetUp, // the password must be chosen first
    Damaged,  // the file cannot be used; its failures are to be shown
};

struct CheckAnswer {
    Check check = Check::Wrong;
    std::int64_t secondsToWait = 0; // with Wait
    Outcome failures = {};          // with Damaged
};

// Judges a typed password against the stored one, unless the lockout says
// to wait; a wrong one counts towards the next wait, a right one clears
// the count. A right and a wrong password are logged (see AuditLog).
CheckAnswer CheckPassword(std::string_view typedPassword, PasswordLockout& lockout);

} // namespace AdminAccount
