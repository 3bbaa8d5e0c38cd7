#pragma once

#include "model/UserRecord.h"

#include <optional>
#include <string>
#include <string_view>

// The doctors' accounts: the records of data/drs.per with the backup twin
// data/drszal.per, and data/last.per, which holds the login name of whoever
// logged in last. Logins and passwords are Windows-1250 bytes. Failures are
// reported with their numbered messages and each operation carries on as
// far as it safely can.

// The last login name, or the empty text when there is none to read. A
// link or other non-file in the file's place is error 4 and one that cannot
// be read error 2; a missing file or one held elsewhere is said nothing of.
FixedText<9> ReadLastLogin();

// Replaces last.per with the name; error 1 when it cannot be written.
void WriteLastLogin(std::string_view login);

bool UserExists(std::string_view login);

// What a login found.
struct LoginAnswer {
    // The user with the login and the password, with the password's stored
    // form; nothing when no record matches.
    std::optional<UserRecord> user;
    // False when the users file could not be read, which has been said
    // (error 2 while another copy kept it past a write's patience, error 4
    // for a link or other non-file in its place): the name and password
    // were not judged and must not pass for wrong.
    bool judged = true;
};

// Finds the user with this login and password (both compared exactly).
// Logins take their turn with the writes of the users file and with each
// other, holding it only to read it: the password's stored form, which
// takes a moment to derive, is derived after it has been let go.
LoginAnswer LoginUser(std::string_view login, std::string_view typedPassword);

// Rewrites the record with the same login in place, keeping its directory,
// or registers a new user with a directory of a new number. A number is
// never handed out while a directory or another user holds it, and a user
// whose directory cannot be made is not registered.
void SaveUser(const UserRecord& record);

// Deletes the record with the given login, then the directory of the
// current user with everything in it. The record goes first, so a crash
// leaves a deleted doctor with a directory that no record names, never a
// doctor without his patients. A current user whose directory field is
// damaged, or whose record cannot be removed, deletes nothing.
void DeleteUser(const UserRecord& currentUser, std::string_view login);

// data/ and the user's directory number; nothing when the record's
// directory field is not a number.
std::optional<std::string> UserDirectoryPath(const UserRecord& user);
