/*
 * Checks that the users file survives a writer that is killed at random moments. A churning writer
 * repeatedly registers, updates or deletes three changing users, chosen by a seeded generator.
 * After each kill, a check reads what the writer left behind. The test first saves five stable
 * users and keeps their exact record bytes. It then requires that the file holds only whole
 * records, that each stable record is still present somewhere, and that no changing login appears
 * twice.
 */
#include "KilledAtRandomMoments.h"
#include "OutcomeCodes.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "store/DirectoryNumber.h"
#include "store/FilePrimitives.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The three logins the churning writer picks from; users with any other login must never be
// touched by it.
const std::vector<std::string> changingLogins = {"v0", "v1", "v2"};

// Registers, updates and deletes the changing users until it is killed.
// What a write came to is not asked: the files left at the kill are what
// the test judges.
[[noreturn]] void ChurnUsers(unsigned seed) {
    // Seeding from the given seed makes the sequence of actions before each kill reproducible for
    // that seed.
    std::mt19937 random(seed);
    for (std::int32_t round = 1;; ++round) {
        // The same generator first picks a login (one of three via modulo) and then, for an
        // existing user, picks an update or a delete on the next draw.
        const std::string& login = changingLogins[random() % changingLogins.size()];
        const auto users = ReadUsers();
        const auto found = std::find_if(users.begin(), users.end(),
                                        [&](const UserRecord& u) { return u.login == login; });
        if (found == users.end()) {
            static_cast<void>(SaveUser(MakeUser(login)));
        } else if (random() % 2 == 0) {
            // 1 + round % 99 keeps the seconds value within 1..99, the range IsWholeRecord
            // accepts; for example, round 98 gives 99 and round 99 gives 1.
            static_cast<void>(SaveUser(MakeUser(login, "jine", "Změněný", 1 + round % 99)));
        } else {
            static_cast<void>(DeleteUser(*found, login));
        }
    }
}

// Judges a record by its raw bytes and fields, so that a record half-written at a kill fails at
// least one test.
bool IsWholeRecord(const UserRecord& user) {
    const std::string raw = RecordBytes(user);
    // find returns npos when there is no zero byte at all, so a record lacking one in its first
    // nine bytes fails; the directory must parse as a directory number and the seconds must lie in
    // the writer's 1..99 range.
    return !user.login.Empty() && raw.find('\0') < 9 && IsDirectoryNumber(user.directory.View()) &&
           user.timeAxisSeconds >= 1 && user.timeAxisSeconds <= 99;
}

TEST(CrashSafety, KilledWriterLeavesWholeRecordsAndEveryUntouchedUser) {
    TempWorkDir dir;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    std::vector<std::string> untouched;
    for (int i = 0; i < 5; ++i) {
        // Each stable user's bytes are taken from the record as read back, so the directory number
        // assigned when saving is part of what must survive.
        const UserRecord user = MakeUser(std::string("stable") + std::to_string(i));
        ASSERT_TRUE(Succeeded(SaveUser(user)));
        untouched.push_back(RecordBytes(ReadUsers().back()));
    }

    // The first callback runs the writer with a seed; the second runs after each kill and receives
    // the kill's number, which every assertion prints.
    KillAtRandomMoments(
        [&](unsigned seed) { ChurnUsers(seed); },
        [&](unsigned kill) {
            const std::string bytes = ReadWholeFile(DataPaths::usersFile);
            // A size that is not a multiple of the record size means a record was cut short by the
            // kill.
            ASSERT_EQ(bytes.size() % UserRecord::size, 0u) << "after kill " << kill;
            const auto users = ReadUsers();
            for (const UserRecord& user : users) {
                ASSERT_TRUE(IsWholeRecord(user)) << "after kill " << kill;
            }
            for (const std::string& record : untouched) {
                // The search covers the whole file rather than a fixed offset, so stable records
                // may shift position (for example, after a delete) but must stay byte for byte
                // intact.
                ASSERT_NE(bytes.find(record), std::string::npos) << "after kill " << kill;
            }
            for (const std::string& login : changingLogins) {
                // At most one record per changing login: an interrupted update must not leave both
                // the old and the new copy.
                ASSERT_LE(std::count_if(users.begin(), users.end(),
                                        [&](const UserRecord& u) { return u.login == login; }),
                          1)
                    << "after kill " << kill;
            }
        });
}

} // namespace
