/*
 * Checks the port setting file. ReadPortSetting accepts only a whole, exact content that names one
 * of a few ports, and gives noPort for anything else. WritePortSetting stores the bare name with
 * nothing after it. The recorder catches any message the store shows, so each test can demand that
 * none was shown.
 */
#include "store/PortSetting.h"
#include "FileSizeLimit.h"
#include "OutcomeCodes.h"
#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "model/AppState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Five bytes that, as the file's whole content, read back as noPort.
const std::string noPortBytes = "\x9E\xE1\x64\x6E\xFD";

class PortSettingFile : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so data is made in whatever current directory
    // workDir leaves in place.
    void SetUp() override { fs::create_directory("data"); }

    TempWorkDir workDir;
    MessageRecorder rec;
    AppState state;
};

TEST_F(PortSettingFile, IsReadStrictly) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // none: no file
        std::string_view portName;
    };
    // Only exact contents count: COM3 and COM4 pass, while COM5, lower case, a fifth byte, a NUL
    // or a repeated name all give noPort.
    const Case cases[] = {
        {"no file", std::nullopt, PortSetting::noPort},
        {"empty", "", PortSetting::noPort},
        {"COM3", "COM3", "COM3"},
        {"COM4", "COM4", "COM4"},
        {"five characters beginning with COM1", "COM1x", PortSetting::noPort},
        {"lower case", "com1", PortSetting::noPort},
        {"COM5", "COM5", PortSetting::noPort},
        {"none chosen", noPortBytes, PortSetting::noPort},
        {"longer file beginning with COM2", "COM2COM2", PortSetting::noPort},
        {"COM with a NUL", std::string("COM1\0", 5), PortSetting::noPort},
    };
    for (const Case& c : cases) {
        // Removed first so each case sees only its own bytes, or no file at all when bytes is
        // empty.
        fs::remove(PortSetting::file);
        if (c.bytes) {
            WriteWholeFile(PortSetting::file, *c.bytes);
        }
        EXPECT_EQ(PortSetting::ReadPortSetting(), c.portName) << c.name;
    }
}

TEST_F(PortSettingFile, HoldsTheBareNameInWindows1250) {
    for (const std::string_view name : {std::string_view("COM2"), PortSetting::noPort}) {
        state.run.portName.Set(name);
        EXPECT_TRUE(PortSetting::WritePortSetting(state.run.portName.View()).Succeeded());
        EXPECT_EQ(ReadWholeFile(PortSetting::file), std::string(name));
    }
    // The loop's last write was noPort, which takes five bytes in the file.
    EXPECT_EQ(ReadWholeFile(PortSetting::file).size(), 5u);
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(PortSettingFile, AShortWriteRemovesTheFileAndFailsAsErrorOne) {
    WriteWholeFile(PortSetting::file, "COM1");
    state.run.portName.Set(PortSetting::noPort);
    std::optional<Outcome> outcome;
    {
        // A disk that takes only two more bytes.
        const FileSizeLimit fullDisk(2);
        // Only two of noPort's five bytes fit, so the write must delete the partial file rather
        // than leave a prefix, and report CannotWriteToDisk in its outcome without showing a
        // message.
        outcome = PortSetting::WritePortSetting(state.run.portName.View());
    }

    EXPECT_FALSE(fs::exists(PortSetting::file));
    EXPECT_EQ(Codes(*outcome), std::vector{ErrorCode::CannotWriteToDisk});
    EXPECT_TRUE(rec.service.shown.empty());
    // The setting held in memory keeps noPort even though the file could not hold it.
    EXPECT_EQ(state.run.portName.View(), PortSetting::noPort);
}

} // namespace
