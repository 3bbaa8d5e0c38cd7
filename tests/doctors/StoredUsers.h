#pragma once

#include "StoreChecks.h"
#include "TempWorkDir.h"
#include "model/UserRecord.h"
#include "store/DataPaths.h"
#include "store/FilePrimitives.h"
#include "store/RecordFile.h"
#include "store/UsersFile.h"

#include <vector>

// The stored form of the password "tajne" for the login "anna", computed
// apart from the program (Python's hashlib.pbkdf2_hmac).
inline constexpr const char* annaTajneForm = "gJt1TTcZk8";

// A data directory with Anna (directory 0, time axis 42) and Bara
// (directory 1).
inline void StoreAnnaAndBara() {
    ASSERT_TRUE(EnsureDirectory(DataPaths::dataDirectory).HasValue());
    for (const char* login : {"anna", "bara"}) {
        UserRecord user;
        user.login.Set(login);
        user.password.Set(login == std::string("anna") ? annaTajneForm : "unknown");
        user.firstName.Set("Anna");
        user.surname.SetText(QStringLiteral("Nováková"));
        user.timeAxisSeconds = 42;
        EXPECT_TRUE(Succeeded(SaveUser(user)));
    }
}

inline std::vector<UserRecord> StoredUsers() {
    return RecordsOfBytes<UserRecord>(ReadWholeFile(DataPaths::usersFile));
}
