// What both exports leave in the folder the user chose: the whole file or
// nothing of it, and the folder as it was.
#include "FileSizeLimit.h"
#include "TempWorkDir.h"
#include "export/CsvExport.h"
#include "export/EdfExport.h"
#include "export/ExportedMeasurement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<PressureCurve> Curve(int samples) {
    auto curve = std::make_unique<PressureCurve>();
    for (int t = 0; t < samples; ++t) {
        const auto v = std::uint16_t(t % 256);
        curve->Append(std::uint16_t(t), v, v, v, v, v);
    }
    return curve;
}

struct Exporter {
    const char* name;
    std::function<ExportResult(const std::string& path)> write;
};

const std::vector<Exporter>& Exporters() {
    static const std::vector<Exporter> exporters = {
        {"CSV", [](const std::string& path) { return WriteCsvFile(path, CurveCsv(*Curve(2000))); }},
        {"EDF+",
         [](const std::string& path) {
             ExportedMeasurement measurement;
             measurement.patient.birthNumber.Set("855215-1234");
             measurement.start = QDateTime(QDate(2003, 3, 5), QTime(14, 7));
             measurement.notes = QStringLiteral("poznámky:\nklidový tlak v normě");
             measurement.curve = Curve(2000);
             return WriteEdf(path, measurement);
         }},
    };
    return exporters;
}

struct Umask {
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    ~Umask() { ::umask(before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    mode_t before;
};

unsigned ModeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A full disk anywhere in the file, its header included: the export fails,
// and the folder holds what it held before, an older file of the name as
// it was or no file at all.
TEST(ExportFile, FullDiskLeavesNoPartOfTheFile) {
    TempWorkDir work;
    for (const Exporter& exporter : Exporters()) {
        SCOPED_TRACE(exporter.name);
        fs::create_directory("sized");
        ASSERT_EQ(exporter.write("sized/whole"), ExportResult::Written);
        const auto wholeSize = fs::file_size("sized/whole");
        fs::remove_all("sized");
        for (const rlim_t limit :
             {rlim_t(0), rlim_t(1000), rlim_t(wholeSize / 2), rlim_t(wholeSize - 1)}) {
            for (const bool older : {false, true}) {
                SCOPED_TRACE(testing::Message() << "limit " << limit << ", older file " << older);
                fs::create_directory("out");
                if (older) {
                    WriteWholeFile("out/export", "an older export\n");
                }
                ExportResult result = ExportResult::Written;
                {
                    const FileSizeLimit full(limit);
                    result = exporter.write("out/export");
                }
                EXPECT_EQ(result, ExportResult::CannotWrite);
                if (older) {
                    EXPECT_EQ(ReadWholeFile("out/export"), "an older export\n");
                    EXPECT_EQ(Names("out"), std::vector<std::string>{"export"});
                } else {
                    EXPECT_TRUE(Names("out").empty());
                }
                fs::remove_all("out");
            }
        }
    }
}

// A folder shared with the group (setgid, group-writable) stays so, and
// the file gets the mode that the user's umask gives every new file of his.
// The user's other files stay, also those named as the data folder's
// temporary files are ("zprava.backup").
TEST(ExportFile, FolderKeepsItsModeAndTheFileFollowsTheUmask) {
    TempWorkDir work;
    fs::create_directory("shared");
    ASSERT_EQ(::chmod("shared", 02775), 0);
    WriteWholeFile("shared/zprava.backup", "the user's own file\n");
    ASSERT_EQ(ModeOf("shared"), 02775u);
    for (const Exporter& exporter : Exporters()) {
        for (const mode_t mask : {mode_t(002), mode_t(022), mode_t(077)}) {
            SCOPED_TRACE(testing::Message() << exporter.name << ", umask " << std::oct << mask);
            for (const bool replacing : {false, true}) {
                const Umask umask(mask);
                ASSERT_EQ(exporter.write("shared/export"), ExportResult::Written);
                EXPECT_EQ(ModeOf("shared/export"), 0666u & ~mask) << "replacing " << replacing;
                EXPECT_EQ(ModeOf("shared"), 02775u);
            }
            EXPECT_EQ(Names("shared"), (std::vector<std::string>{"export", "zprava.backup"}));
            fs::remove("shared/export");
        }
    }
}

// Only a regular file is replaced: anything else in the file's place is
// left as it is, a link and what it points to included, down to its mode,
// and the export says why it wrote nothing.
TEST(ExportFile, NothingButARegularFileIsReplaced) {
    TempWorkDir work;
    WriteWholeFile("pointed-at", "not to be written through a link\n");
    ASSERT_EQ(::chmod("pointed-at", 0644), 0);
    fs::create_directory("folder");
    fs::create_symlink("pointed-at", "link");
    fs::create_symlink("folder", "folder-link");
    fs::create_symlink("nowhere", "dangling-link");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    const std::vector<std::string> before = Names(".");
    for (const Exporter& exporter : Exporters()) {
        SCOPED_TRACE(exporter.name);
        const std::vector<std::pair<const char*, ExportResult>> targets = {
            {"folder", ExportResult::TargetNotAFile},
            {"fifo", ExportResult::TargetNotAFile},
            {"link", ExportResult::TargetIsLink},
            {"folder-link", ExportResult::TargetIsLink},
            {"dangling-link", ExportResult::TargetIsLink},
            {"missing-folder/export", ExportResult::NoFolder},
        };
        for (const auto& [target, result] : targets) {
            SCOPED_TRACE(target);
            EXPECT_EQ(exporter.write(target), result);
        }
        EXPECT_TRUE(fs::is_directory("folder"));
        EXPECT_TRUE(fs::is_symlink("link"));
        EXPECT_TRUE(fs::is_fifo("fifo"));
        EXPECT_EQ(ReadWholeFile("pointed-at"), "not to be written through a link\n");
        EXPECT_EQ(ModeOf("pointed-at"), 0644u);
        EXPECT_EQ(Names("."), before);
    }
    EXPECT_EQ(std::string(ExportFailureText(ExportResult::TargetIsLink)),
              "Na místě souboru je symbolický odkaz. Program přes odkazy nezapisuje, zvolte "
              "jiný název.");
}

} // namespace
