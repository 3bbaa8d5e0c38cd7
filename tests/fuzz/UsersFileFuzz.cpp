// The users file data/drs.per holds the input: logging in and asking
// whether a login is taken must find exactly the whole records that match.
// The fuzzer itself derives password forms in one round (see
// CMakeLists.txt), so that its time goes to the file; the forms expected
// are derived as the login derives them, in the corpus replay as slowly as
// in the program.

#include "FuzzedStore.h"
#include "store/DataPaths.h"
#include "store/PasswordForm.h"
#include "store/UsersFile.h"

#include <optional>

namespace {

constexpr std::string_view login = "anna";
constexpr std::string_view password = "tajne";

UserRecord::Bytes StoredForm(const UserRecord::Bytes& bytes) {
    return WithTextFieldsEnded(
        bytes, {decltype(UserRecord::login)::width, decltype(UserRecord::password)::width,
                decltype(UserRecord::firstName)::width, decltype(UserRecord::surname)::width,
                decltype(UserRecord::directory)::width});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    const bool whole = bytes.size() % UserRecord::size == 0;

    std::vector<UserRecord> records;
    for (const UserRecord::Bytes& stored : WholeRecordBytes<UserRecord>(bytes)) {
        Require(UserRecord::FromBytes(stored).ToBytes() == StoredForm(stored),
                "a user record written back stores the bytes it was read from");
        records.push_back(UserRecord::FromBytes(stored));
    }
    bool anyWithLogin = false;
    for (const UserRecord& record : records) {
        anyWithLogin = anyWithLogin || record.login == login;
    }
    // Derived only when a record may need it, as the login does.
    const PasswordForm form = anyWithLogin ? StoredPasswordForm(login, password) : PasswordForm();
    std::optional<UserRecord> expected; // the first with the login and the password
    for (const UserRecord& record : records) {
        if (!expected && record.login == login && record.password == form) {
            expected = record;
        }
    }

    FuzzedStore store(DataPaths::usersFile, bytes);
    bool exists = false;
    std::optional<bool> firstExists;
    std::optional<UserRecord> user;
    std::size_t loginFailures = 0;
    const auto isTaken = [](std::string_view name) {
        const Result<bool> taken = UserExists(name);
        return taken.HasValue() && taken.Value();
    };
    const bool completed = store.ReadOnly([&] {
        exists = isTaken(login);
        if (!records.empty() &&
            records.front().login.View().size() <= decltype(UserRecord::login)::capacity) {
            firstExists = isTaken(records.front().login.View());
        }
        const LoginAnswer answer = LoginUser(login, password);
        user = answer.user;
        loginFailures = answer.failures.Failures().size();
    });
    Require(completed || !whole, "a file of whole user records is read");
    if (!completed) {
        return 0;
    }

    Require(!exists || anyWithLogin, "a login is taken only when a whole record holds it");
    if (whole) {
        Require(exists == anyWithLogin, "every whole record's login is taken");
        Require(!firstExists || *firstExists, "the first record's login is taken");
        Require(user.has_value() == expected.has_value(),
                "a login succeeds exactly when a record has the login and the password's form");
    }
    if (user) {
        Require(expected.has_value(), "a login succeeds only on a record with its password form");
        Require(user->login == login && user->password == form, "the user is who logged in");
        Require(user->directory == expected->directory && user->firstName == expected->firstName &&
                    user->surname == expected->surname,
                "the user's details come from the first matching record");
        const bool soundAxis = expected->timeAxisSeconds >= minimumTimeAxisSeconds &&
                               expected->timeAxisSeconds <= maximumTimeAxisSeconds;
        Require(user->timeAxisSeconds ==
                    (soundAxis ? expected->timeAxisSeconds : newUserTimeAxisSeconds),
                "the time axis is the stored one when it is 1 to 99 seconds, else a new doctor's");
    } else if (!whole) {
        Require(loginFailures > 0, "a login that fails on a damaged file reports it");
    }
    return 0;
}
