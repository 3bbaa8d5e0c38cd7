/*
 * Tests the clinic details file: its first line is read as the clinic's name and the lines after
 * it as the address. Reading treats a missing, empty or oversized file as empty details. Writing
 * makes the file readable and writable by its owner only, turns line breaks in the name into
 * spaces, and refuses details too long for the file or a path taken by a folder, keeping what was
 * stored before.
 */
#include "store/ClinicSetting.h"
#include "OutcomeCodes.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using ClinicSetting::ClinicDetails;

class ClinicSettingFile : public ::testing::Test {
protected:
    // The fixture's temporary working directory is constructed first, so data is made inside it.
    void SetUp() override { fs::create_directory("data"); }

    TempWorkDir workDir;
};

TEST_F(ClinicSettingFile, IsReadAsNameAndAddressLines) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // none: no file
        ClinicDetails details;
    };
    // No file, an empty file and a file one byte longer than largestFile all read as empty
    // details.
    const Case cases[] = {
        {"no file", std::nullopt, {}},
        {"empty", "", {}},
        {"name only", "Ambulance", {QStringLiteral("Ambulance"), {}}},
        {"name and two address lines",
         "Kardiologick\xC3\xA1 ambulance\n\xC3\x9A"
         "doln\xC3\xAD 53\n602 00 Brno",
         {QStringLiteral("Kardiologická ambulance"), QStringLiteral("Údolní 53\n602 00 Brno")}},
        {"longer than the setting takes", std::string(ClinicSetting::largestFile + 1, 'x'), {}},
    };
    for (const Case& c : cases) {
        // The file is removed before each case, so the no-file case starts without one.
        fs::remove(ClinicSetting::file);
        if (c.bytes) {
            WriteWholeFile(ClinicSetting::file, *c.bytes);
        }
        EXPECT_EQ(ClinicSetting::ReadClinicDetails(), c.details) << c.name;
    }
}

TEST_F(ClinicSettingFile, IsWrittenForItsOwnerOnlyAndReadBack) {
    const ClinicDetails details{QStringLiteral("Ambulance\nMUDr. Černý"),
                                QStringLiteral("Údolní 53\n602 00 Brno")};
    ASSERT_TRUE(Succeeded(ClinicSetting::WriteClinicDetails(details)));
    // A line break in the name would move its end into the address.
    EXPECT_EQ(ClinicSetting::ReadClinicDetails(),
              (ClinicDetails{QStringLiteral("Ambulance MUDr. Černý"), details.address}));
    // Only the owner's read and write bits may be set; every group and other bit must be clear.
    EXPECT_EQ(fs::status(ClinicSetting::file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ClinicSettingFile, DetailsTooLongOrAFolderThatTakesNoFileKeepTheStoredOnes) {
    const ClinicDetails stored{QStringLiteral("Ambulance"), QStringLiteral("Brno")};
    ASSERT_TRUE(Succeeded(ClinicSetting::WriteClinicDetails(stored)));

    // An address of largestFile characters plus the name cannot fit within largestFile bytes.
    const ClinicDetails tooLong{QStringLiteral("Ambulance"),
                                QString(int(ClinicSetting::largestFile), u'x')};
    // A refused write reports CannotWriteToDisk and leaves the file that was stored before
    // readable as it was.
    EXPECT_EQ(Codes(ClinicSetting::WriteClinicDetails(tooLong)),
              std::vector{ErrorCode::CannotWriteToDisk});
    EXPECT_EQ(ClinicSetting::ReadClinicDetails(), stored);

    fs::remove(ClinicSetting::file);
    // A folder at the file's path makes the write fail with the same error code.
    fs::create_directory(ClinicSetting::file); // a folder where the file belongs
    EXPECT_EQ(Codes(ClinicSetting::WriteClinicDetails(stored)),
              std::vector{ErrorCode::CannotWriteToDisk});
}

} // namespace
