/*
 * Checks ScanRecords, which reads fixed-size UserRecord entries from an open file's current
 * position. It hands each whole record, with its stored bytes and its offset, to a visitor that
 * says whether to go on. The returned RecordScan tells why the scan ended and at which offset, and
 * holds any trailing bytes too short for a record. The file is left just past the last thing read.
 */
#include "store/RecordFile.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t size = UserRecord::size;

// A stored record whose bytes are not what a fresh record would write, so
// that handing over re-encoded bytes instead of the stored ones shows.
std::string StoredUser(std::string_view login) {
    std::string bytes = RecordBytes(MakeUser(login));
    bytes[size - 1] = char(0xA5);
    return bytes;
}

// One visitor call: the login seen and that record's offset in the file.
struct Visit {
    std::string login;
    std::uint64_t position;
    bool operator==(const Visit&) const = default;
};

TEST(ScanRecords, VisitsWholeRecordsUntilStoppedOrAtTheEnd) {
    const std::string anna = StoredUser("anna");
    const std::string bara = StoredUser("bara");
    const std::string torn = bara.substr(0, 40);
    struct Case {
        const char* name;
        std::string file;
        std::uint64_t start;
        std::string stopAt; // the login the visitor stops at; none when empty
        std::vector<Visit> visits;
        ScanEnd end;
        std::uint64_t position;
        std::string cutShort;
        std::uint64_t leftAt;
    };
    // When the scan stops, position is the matched record's offset and the file is left past it:
    // for bara+anna+anna the scan stops at size with the file at 2*size. At a torn end, position
    // is where the short piece begins and the file is at its end: size and size+40 for anna+torn.
    const std::vector<Case> cases = {
        {"empty file", "", 0, "anna", {}, ScanEnd::EndOfFile, 0, "", 0},
        {"no match",
         anna + bara,
         0,
         "cyril",
         {{"anna", 0}, {"bara", size}},
         ScanEnd::EndOfFile,
         2 * size,
         "",
         2 * size},
        {"stops at the first match",
         bara + anna + anna,
         0,
         "anna",
         {{"bara", 0}, {"anna", size}},
         ScanEnd::Stopped,
         size,
         "",
         2 * size},
        {"short last record",
         anna + torn,
         0,
         "cyril",
         {{"anna", 0}},
         ScanEnd::DamagedEnd,
         size,
         torn,
         size + 40},
        {"only a short record", torn, 0, "anna", {}, ScanEnd::DamagedEnd, 0, torn, 40},
        {"match before a damaged end",
         anna + torn,
         0,
         "anna",
         {{"anna", 0}},
         ScanEnd::Stopped,
         0,
         "",
         size},
        {"from the file's position",
         anna + bara + anna,
         size,
         "anna",
         {{"bara", size}, {"anna", 2 * size}},
         ScanEnd::Stopped,
         2 * size,
         "",
         3 * size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        WriteWholeFile("records", c.file);
        FileHandle file =
            FileHandle::Open("records", FileHandle::Access::Read, FileHandle::Creation::MustExist,
                             FileHandle::Sharing::SharedRead);
        ASSERT_TRUE(file.IsOpen());
        // The scan starts wherever the file already stands, so a start of size skips the first
        // record, and the visits still carry absolute offsets.
        ASSERT_TRUE(file.Seek(c.start));

        std::vector<Visit> visits;
        const RecordScan scan =
            ScanRecords<UserRecord>(file, [&](const ScannedRecord<UserRecord>& stored) {
                visits.push_back({std::string(stored.record.login.View()), stored.position});
                // The visitor must be given the file's own bytes, which StoredUser makes differ
                // from a fresh encoding.
                EXPECT_EQ(std::string(stored.bytes.begin(), stored.bytes.end()),
                          c.file.substr(stored.position, size));
                return stored.record.login == c.stopAt ? ScanStep::Stop : ScanStep::Next;
            });

        EXPECT_EQ(visits, c.visits);
        EXPECT_EQ(scan.end, c.end);
        EXPECT_EQ(scan.position, c.position);
        EXPECT_EQ(scan.cutShort, c.cutShort);
        EXPECT_EQ(file.Position(), c.leftAt);
    }
}

} // namespace
