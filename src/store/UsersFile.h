#pragma once

#include "model/Outcome.h"
#include "model/UserRecord.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// The doctors' accounts: the records of data/drs.per with the backup twin
// data/drszal.per, and data/last.per, which holds the login name of whoever
// logged in last. Logins and passwords are Windows-1250 bytes. Each
// operation carries on as far as it safely can and returns its failures,
// with their numbered messages, for the caller to show.

// The last login name, or the empty text when there is none to read; a
// value always. Beside it, error 4 for a link or other non-file in the
// file's place and error 2 for one that cannot be read; a missing file or
// one held elsewhere is no failure.
Result<FixedText<9>> ReadLastLogin();

// Replaces last.per with the name; error 1 when it cannot be written.
Outcome WriteLastLogin(std::string_view login);

// Whether a user has this login; no value, and why, when the users file
// cannot be opened.
Result<bool> UserExists(std::string_view login);

// What a login found.
struct [[nodiscard]] LoginAnswer {
    // The user with the login and the password, with the password's stored
    // form; nothing when no record matches.
    std::optional<UserRecord> user;
    // False when the users file could not be read (error 2 while another
    // copy kept it past a write's patience, error 4 for a link or other
    // non-file in its place): the name and password were not judged and
    // must not pass for wrong.
    bool judged = true;
    // What the caller is to show: why the file could not be read, or error
    // 4 when no user matched and a record was cut short at the end.
    Outcome failures = {};
};

// Finds the user with this login and password (both compared exactly).
// Logins take their turn with the writes of the users file and with each
// other, holding it only to read it: the password's stored form, which
// takes a moment to derive, is derived after it has been let go.
LoginAnswer LoginUser(std::string_view login, std::string_view typedPassword);

// Rewrites the record with the same login in place, keeping its directory,
// or registers a new user with a directory of a new number. A number is
// never handed out while a directory or another user holds it, and a user
// whose directory cannot be made is not registered. A registration, and a
// change of the names or the password, is logged (see AuditLog) as done by
// `who`, the doctor himself when empty; a rewrite of his settings alone is
// not.
Outcome SaveUser(const UserRecord& record, const QString& who = {});

// Deletes the record with the given login, then the directory of the
// current user with everything in it. The record goes first, so a crash
// leaves a deleted doctor with a directory that no record names, never a
// doctor without his patients. A current user whose directory field is
// damaged, or whose record cannot be removed, deletes nothing. A deletion
// is logged as done by `who`, the current user when empty.
Outcome DeleteUser(const UserRecord& currentUser, std::string_view login, const QString& who = {});

// data/ and the user's directory number; nothing when the record's
// directory field is not a number.
std::optional<std::string> UserDirectoryPath(const UserRecord& user);
