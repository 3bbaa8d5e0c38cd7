/*
 * Builds user records and reads back what the store left in data/, so the store's tests can
 * compare files, records, logins, permission bits and directory contents. Tests build records with
 * MakeUser, save them through the store, then read them back with ReadUsers and Logins.
 */
#pragma once

#include "TempWorkDir.h"
#include "model/UserRecord.h"
#include "store/DataPaths.h"
#include "store/PasswordForm.h"
#include "store/RecordFile.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// Stored forms of the password "tajne", computed apart from the program
// (Python's hashlib.pbkdf2_hmac), so fixtures need not derive them.
inline PasswordForm TajneFormOf(std::string_view login) {
    if (login == "anna") {
        return PasswordForm("gJt1TTcZk8");
    }
    if (login == "bara") {
        return PasswordForm(".Ji/RzepjO");
    }
    if (login == "Anna") {
        return PasswordForm("Hz4RzJ0dif");
    }
    return PasswordForm(login == "abcdefgh" ? "5/EHqtubez" : "");
}

// The password is kept as the given text rather than a derived stored form. The directory field is
// never set here, so SaveUser is left to choose one.
inline UserRecord MakeUser(std::string_view login, std::string_view password = "heslo",
                           std::string_view surname = "Novák", std::int32_t timeAxis = 6) {
    UserRecord user;
    user.login.Set(login);
    user.password = PasswordForm(password); // tests that log in derive the real form
    user.firstName.Set("Jan");
    user.surname.Set(surname);
    user.timeAxisSeconds = timeAxis;
    return user;
}

inline std::string RecordBytes(const UserRecord& user) {
    const UserRecord::Bytes bytes = user.ToBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Splits the whole file into fixed-size user records, with the users file as the default path.
inline std::vector<UserRecord> ReadUsers(const std::string& path = DataPaths::usersFile) {
    return RecordsOfBytes<UserRecord>(ReadWholeFile(path));
}

inline std::vector<std::string> Logins(const std::vector<UserRecord>& users) {
    std::vector<std::string> logins;
    for (const UserRecord& user : users) {
        logins.emplace_back(user.login.View());
    }
    return logins;
}

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits. For example, a directory with mode 040700 gives 0700.
inline unsigned PermissionBits(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The names in a directory, sorted, without "." and "..".
inline std::vector<std::string> DirectoryNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    // directory_iterator never yields "." or "..", but its order is unspecified, hence the sort
    // below.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
