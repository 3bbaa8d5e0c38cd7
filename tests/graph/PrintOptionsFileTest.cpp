/*
 * Checks that print settings are stored per doctor in a fixed binary file and read back unchanged.
 * The file holds a mark, a version and each field in turn. A missing file gives default settings
 * with no failure. A settings value outside its limits is refused on write, and the file on disk
 * stays as it was. Any truncated, extended or out-of-range file gives no settings and exactly one
 * DatabaseAccess failure naming the file.
 */
#include "graph/PrintOptionsFile.h"
#include "OutcomeCodes.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using CodeList = std::vector<ErrorCode>;

// Channels A, C and the average; between the cursors; fixed at 2,5 s and
// 100 values per centimetre; portrait without the grid; the patient's
// name, the doctor and the notes.
PrintOptions ChangedOptions() {
    PrintOptions options;
    options.curves = {true, false, true, false, false, true};
    options.span = ReportSpan::BetweenCursors;
    options.scale = PrintScale::Fixed;
    options.millisecondsPerCentimetre = 2500;
    options.valuesPerCentimetre = 100;
    options.orientation = PrintOrientation::Portrait;
    options.grid = false;
    options.headerFields = headerPatientName | headerDoctor | headerNotes;
    return options;
}

// The exact bytes that Write must produce for ChangedOptions; the damaged-file cases are built by
// editing copies of them.
const std::string changedBytes =
    std::string("VTSK\x01\x00", 6) + "\x25\x02\x02" + std::string("\xC4\x09\x00\x00", 4) +
    std::string("\x64\x00\x00\x00", 4) + std::string("\x00\x01\x25", 3);

class PrintOptionsFileTest : public testing::Test {
protected:
    // Members are built before this body runs, so work already exists when the doctor's folder "0"
    // is created and assigned.
    PrintOptionsFileTest() {
        fs::create_directories("data/0");
        doctor.directory.Set("0");
    }

    TempWorkDir work;
    UserRecord doctor;
    // The path follows from the folder set on doctor, which is where Read and Write look.
    const std::string file = "data/0/tisk.per";
};

TEST_F(PrintOptionsFileTest, KeptInTheDoctorsFolderFieldByFieldAndReadBack) {
    const Result<PrintOptions> none = PrintOptionsFile::Read(doctor);
    ASSERT_TRUE(none.HasValue());
    // With no file yet, Read still gives a value (the defaults) and reports no failure.
    EXPECT_TRUE(none.Value().PrintsDisplayPicture());
    EXPECT_TRUE(none.Failures().Succeeded());

    ASSERT_TRUE(PrintOptionsFile::Write(doctor, ChangedOptions()).Succeeded());
    EXPECT_EQ(ReadWholeFile(file), changedBytes);
    // Only the owner may read or write the stored settings; every other permission bit must be
    // clear.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const Result<PrintOptions> read = PrintOptionsFile::Read(doctor);
    ASSERT_TRUE(read.HasValue());
    EXPECT_EQ(read.Value(), ChangedOptions());

    // Settings outside their limits are never stored; the file keeps what
    // it held.
    PrintOptions unstorable = ChangedOptions();
    // Zero values per centimetre is below the accepted range, so the whole write is refused.
    unstorable.valuesPerCentimetre = 0;
    EXPECT_EQ(Codes(PrintOptionsFile::Write(doctor, unstorable)),
              CodeList{ErrorCode::CannotWriteToDisk});
    EXPECT_EQ(ReadWholeFile(file), changedBytes);
}

TEST_F(PrintOptionsFileTest, DamagedOrTruncatedFileIsReportedAndGivesNoSettings) {
    std::vector<std::pair<std::string, std::string>> damaged;
    // Every proper prefix of a valid file must fail, from the empty file up to one byte short.
    for (std::size_t length = 0; length < changedBytes.size(); ++length) {
        damaged.emplace_back("cut to " + std::to_string(length), changedBytes.substr(0, length));
    }
    // Overwrites bytes at an offset without changing the length, so each case damages a single
    // field and leaves the rest valid.
    const auto with = [&](std::size_t at, const std::string& bytes) {
        std::string changed = changedBytes;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    damaged.insert(damaged.end(),
                   {
                       {"a byte too many", changedBytes + "x"},
                       {"another mark", with(0, "VZNK")},
                       {"version 2", with(4, std::string("\x02\x00", 2))},
                       {"a seventh curve", with(6, "\x45")},
                       {"a fourth span", with(7, "\x03")},
                       {"a fourth scale", with(8, "\x03")},
                       {"9 ms per cm", with(9, std::string("\x09\x00\x00\x00", 4))},
                       {"negative ms per cm", with(9, "\xFF\xFF\xFF\xFF")},
                       {"0 values per cm", with(13, std::string("\0\0\0\0", 4))},
                       {"10001 values per cm", with(13, std::string("\x11\x27\0\0", 4))},
                       {"grid 2", with(17, "\x02")},
                       {"a third orientation", with(18, "\x02")},
                       {"a seventh header field", with(19, "\x40")},
                   });
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        WriteWholeFile(file, bytes);
        const Result<PrintOptions> read = PrintOptionsFile::Read(doctor);
        EXPECT_FALSE(read.HasValue());
        // A bad file gives a single DatabaseAccess failure, never a mix of codes.
        ASSERT_EQ(Codes(read.Failures()), CodeList{ErrorCode::DatabaseAccess});
        // The cause names the file so that the report shows which file is damaged.
        EXPECT_TRUE(read.Failures().Failures()[0].cause.contains(QStringLiteral("tisk.per")));
    }
    // The limits themselves are settings.
    for (const std::string& bytes :
         {with(9, std::string("\x0A\x00\x00\x00", 4)), with(9, std::string("\xC0\x27\x09\x00", 4)),
          with(13, std::string("\x10\x27\0\0", 4))}) {
        // Each boundary value of the two numeric fields is written into an otherwise valid file
        // and must be accepted.
        WriteWholeFile(file, bytes);
        EXPECT_TRUE(PrintOptionsFile::Read(doctor).HasValue());
    }
}

} // namespace
