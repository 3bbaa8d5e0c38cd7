#include "maintenance/StoreCheck.h"
#include "maintenance/StoreNames.h"

#include "PermissionChecks.h"
#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"
#include "store/ClinicSetting.h"
#include "store/KeptCalibration.h"
#include "store/MarkerFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Kind = StoreFinding::Kind;

// The audit log that making the store began, there before the damage.
std::string AuditLogPath() {
    EXPECT_TRUE(fs::exists("data/audit.log"));
    return "data/audit.log";
}

// A sound store: doctor 0 with patient 0 and his measurement 0.
class StoreCheckTest : public testing::Test {
protected:
    void SetUp() override {
        MakeStoreOfOneRun(state, 1);
        ASSERT_TRUE(rec.service.shown.empty());
    }

    // Every name below the folder, links as themselves.
    static std::vector<std::string> NamesBelow(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            names.push_back(entry.path().string());
        }
        return names;
    }

    // Every name below the folder as an orphan: findings as stale as can be.
    static std::vector<StoreFinding> EverythingIn(const std::string& folder) {
        std::vector<StoreFinding> findings;
        for (const std::string& name : NamesBelow(folder)) {
            findings.push_back({Kind::Orphan, name});
        }
        return findings;
    }

    static std::set<std::pair<Kind, std::string>> Found() {
        std::set<std::pair<Kind, std::string>> found;
        for (const StoreFinding& finding : CheckStore()) {
            found.insert({finding.kind, finding.path});
        }
        return found;
    }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
};

TEST_F(StoreCheckTest, ASoundStoreHasNoFindings) {
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

TEST_F(StoreCheckTest, FindsEachKindOfDamage) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::set<std::pair<Kind, std::string>> found;
    };
    const Case cases[] = {
        {"torn patients file",
         [] { fs::resize_file("data/0/pac.per", 151); },
         {{Kind::TornRecordFile, "data/0/pac.per"}}},
        {"missing patient folder",
         [] { fs::remove_all("data/0/0"); },
         {{Kind::MissingDirectory, "data/0/0"}}},
        {"missing sample file",
         [] { fs::remove("data/0/0/0.mer"); },
         {{Kind::MissingFile, "data/0/0/0.mer"}}},
        {"missing notes",
         [] { fs::remove("data/0/0.mem"); },
         {{Kind::MissingFile, "data/0/0.mem"}}},
        {"what an interrupted delete leaves",
         [] {
             fs::create_directory("data/0/7");
             WriteWholeFile("data/0/7.mem", "x");
             WriteWholeFile("data/0/0/5.mer", "");
         },
         {{Kind::Orphan, "data/0/7"},
          {Kind::Orphan, "data/0/7.mem"},
          {Kind::Orphan, "data/0/0/5.mer"}}},
        {"leftover",
         [] { WriteWholeFile("data/0/pac.per.a1B2c3", "x"); },
         {{Kind::Leftover, "data/0/pac.per.a1B2c3"}}},
        {"sample file of an impossible length",
         [] { WriteWholeFile("data/0/0/0.mer", std::string(13, 'x')); },
         {{Kind::ImpossibleSampleFile, "data/0/0/0.mer"}}},
        {"notes longer than the program reads",
         [] { WriteWholeFile("data/0/0.mem", std::string(1024 * 1024 + 1, 'x')); },
         {{Kind::ImpossibleNotesFile, "data/0/0.mem"}}},
        {"a numbered recovery file left in a patient's folder",
         [] { WriteWholeFile("data/0/0/obnova3.per", "VASKOBN1"); },
         {{Kind::Orphan, "data/0/0/obnova3.per"}}},
        {"markers of the measurement",
         [] {
             ASSERT_TRUE(MarkerFile::Write("data/0/0/0.zna", {{0, "klid"}}).Succeeded());
         },
         {}},
        {"markers of a measurement no record names, a link in place of the markers",
         [] {
             ASSERT_TRUE(MarkerFile::Write("data/0/0/4.zna", {{0, "klid"}}).Succeeded());
             fs::create_symlink("/etc/hostname", "data/0/0/0.zna");
         },
         {{Kind::Orphan, "data/0/0/4.zna"}, {Kind::WrongKind, "data/0/0/0.zna"}}},
        {"link in place of notes",
         [] {
             fs::remove("data/0/0.mem");
             fs::create_symlink("/etc/hostname", "data/0/0.mem");
         },
         {{Kind::WrongKind, "data/0/0.mem"}}},
        {"loose modes",
         [] {
             fs::permissions("data/0", fs::perms::all);
             fs::permissions("data/drs.per", fs::perms(0644));
         },
         {{Kind::LooseMode, "data/0"}, {Kind::LooseMode, "data/drs.per"}}},
        // The audit log is the store's own, its last entry cut short by a
        // crash no damage; only a mode that lets others read it is.
        {"the audit log's last entry cut short, and its rotated part",
         [] {
             std::ofstream(AuditLogPath(), std::ios::app) << "2026-12-17T10:48:50+01:00	nov";
             WriteWholeFile("data/audit.1", "");
             fs::permissions("data/audit.1", fs::perms(0600));
         },
         {}},
        {"the audit log readable by others",
         [] { fs::permissions(AuditLogPath(), fs::perms(0644)); },
         {{Kind::LooseMode, "data/audit.log"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkDir fresh;
        SetUp();
        c.damage();
        EXPECT_EQ(Found(), c.found);
    }
}

TEST_F(StoreCheckTest, RepairMovesLeftoversAndOrphansAndFixesModesButKeepsRecords) {
    fs::create_directory("data/0/7");
    WriteWholeFile("data/0/7/x.mer", "orphan");
    WriteWholeFile("data/0/pac.per.a1B2c3", "half");
    fs::remove("data/0/0/0.mer");
    fs::permissions("data/0/0.mem", fs::perms(0666));
    const std::string patients = ReadWholeFile("data/0/pac.per");
    const std::string index = ReadWholeFile("data/0/0/mer.per");

    const StoreRepair repair = RepairStore(CheckStore());
    EXPECT_EQ(repair.repaired, 3u);
    ASSERT_EQ(repair.left.size(), 1u);
    EXPECT_EQ(repair.left[0].finding.kind, Kind::MissingFile);
    EXPECT_FALSE(repair.left[0].reason.isEmpty());
    EXPECT_EQ(Found(),
              (std::set<std::pair<Kind, std::string>>{{Kind::MissingFile, "data/0/0/0.mer"}}));
    EXPECT_EQ(ReadWholeFile("data/karantena/0_7/x.mer"), "orphan");
    EXPECT_EQ(ReadWholeFile("data/karantena/0_pac.per.a1B2c3"), "half");
    EXPECT_EQ(ReadWholeFile("data/0/pac.per"), patients);
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), index);
    EXPECT_EQ(fs::status("data/0/0.mem").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A record file that cannot be read names nothing the check can know of:
// it is a finding of its own, and what lies beside it is no orphan.
TEST_F(StoreCheckTest, ARecordFileThatCannotBeReadMakesNothingAnOrphan) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
        Kind found;
    };
    // The file itself is kept outside data/, where nothing is an orphan.
    const auto replaceWith = [](const std::function<void(const std::string&)>& make) {
        return [make](const std::string& path) {
            fs::rename(path, "kept");
            make(path);
        };
    };
    const Case cases[] = {
        {"link", replaceWith([](const std::string& path) {
             fs::create_symlink(fs::absolute("kept"), path);
         }),
         Kind::WrongKind},
        {"pipe",
         replaceWith([](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }),
         Kind::WrongKind},
        {"folder", replaceWith([](const std::string& path) { fs::create_directory(path); }),
         Kind::WrongKind},
        {"unreadable", [](const std::string& path) { fs::permissions(path, fs::perms::none); },
         Kind::LooseMode},
    };
    for (const char* recordFile : {"data/drs.per", "data/0/pac.per", "data/0/0/mer.per"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << recordFile << " " << c.what);
            TempWorkDir fresh;
            SetUp();
            const auto tree = NamesBelow("data");
            c.damage(recordFile);
            const PermissionChecks asAnyUser;
            const auto found = Found();
            EXPECT_EQ(found.count({c.found, recordFile}), 1u);
            for (const auto& [kind, path] : found) {
                EXPECT_NE(kind, Kind::Orphan) << path;
            }
            const StoreRepair repair = RepairStore(CheckStore());
            EXPECT_FALSE(fs::exists("data/karantena"));
            for (const std::string& name : tree) {
                EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
            }
            // What an owner may change, the repair does.
            if (c.found == Kind::LooseMode) {
                EXPECT_TRUE(repair.left.empty());
                EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
            }
        }
    }
}

// Held by another copy beyond a write's patience: the check waits as a
// write would, then says so.
TEST_F(StoreCheckTest, ARecordFileHeldElsewhereMakesNothingAnOrphan) {
    const FileHandle held =
        FileHandle::Open("data/0/pac.per", FileHandle::Access::ReadWrite,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    ASSERT_TRUE(held.IsOpen());
    EXPECT_EQ(Found(),
              (std::set<std::pair<Kind, std::string>>{{Kind::BusyRecordFile, "data/0/pac.per"}}));
}

// Found, then named by a record before the repair came: the repair judges
// each finding again and moves only what is still an orphan.
TEST_F(StoreCheckTest, ARepairLeavesWhatARecordNamesSinceTheCheck) {
    fs::create_directory("data/0/1");
    WriteWholeFile("data/0/1.mem", "pozn");
    WriteWholeFile("data/0/0/9.mer", "");
    const std::vector<StoreFinding> found = CheckStore();
    ASSERT_EQ(found.size(), 3u);

    AppendPatientNaming("1");
    const StoreRepair repair = RepairStore(found);
    EXPECT_EQ(repair.repaired, 1u);
    EXPECT_EQ(repair.goneMeanwhile, 2u);
    EXPECT_TRUE(repair.left.empty());
    EXPECT_TRUE(fs::is_directory("data/0/1"));
    EXPECT_TRUE(fs::exists("data/0/1.mem"));
    EXPECT_EQ(NamesIn("data/karantena"), std::vector<std::string>{"0_0_9.mer"});
}

// Neither the temporary file of a write in progress nor what an NFS client
// keeps of a file deleted while open is damage; neither is ever moved.
TEST_F(StoreCheckTest, NamesOfWritesInProgressAndOfNetworkClientsAreNoFindings) {
    ReplacementFile colours("data/0/barvy.per");
    ASSERT_TRUE(colours.IsOpen());
    ASSERT_EQ(colours.Write("x", 1), 1u);
    WriteWholeFile("data/0/0/.nfs000000000123abcd00000001", "otevřený jinde");
    fs::permissions("data/0/0/.nfs000000000123abcd00000001",
                    fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
    const auto names = NamesIn("data/0");
    // Whatever the repair makes of them, the names must all stay.
    static_cast<void>(RepairStore(EverythingIn("data/0")));
    EXPECT_EQ(NamesIn("data/0"), names);
    EXPECT_TRUE(fs::exists("data/0/0/.nfs000000000123abcd00000001"));
    EXPECT_TRUE(colours.Commit());
}

TEST_F(StoreCheckTest, AQuarantineThatIsALinkIsFoundAndNothingGoesThroughIt) {
    fs::create_directory("elsewhere");
    fs::create_directory_symlink("../elsewhere", "data/karantena");
    WriteWholeFile("data/0/pac.per.a1B2c3", "half");
    EXPECT_EQ(Found(),
              (std::set<std::pair<Kind, std::string>>{{Kind::WrongKind, "data/karantena"},
                                                      {Kind::Leftover, "data/0/pac.per.a1B2c3"}}));
    const StoreRepair repair = RepairStore(CheckStore());
    EXPECT_EQ(repair.repaired, 0u);
    ASSERT_EQ(repair.left.size(), 2u);
    EXPECT_EQ(repair.left[1].reason, QStringLiteral("data/karantena není složka"));
    EXPECT_TRUE(fs::is_empty("elsewhere"));
}

// A kill inside a patient save can leave the patients file's twin a second
// name of the file itself.
TEST_F(StoreCheckTest, ATwinThatIsItsRecordFileIsMadeACopyOfItsOwn) {
    fs::remove("data/0/paczal.per");
    fs::create_hard_link("data/0/pac.per", "data/0/paczal.per");
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{
                           {Kind::TwinIsRecordFile, "data/0/paczal.per"}}));
    EXPECT_EQ(RepairStore(CheckStore()).repaired, 1u);
    EXPECT_EQ(fs::hard_link_count("data/0/pac.per"), 1u);
    EXPECT_EQ(ReadWholeFile("data/0/paczal.per"), ReadWholeFile("data/0/pac.per"));
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

// The run that an interrupted program left, in data/ or a doctor's folder,
// is the store's own: no orphan, and carried by a backup.
TEST_F(StoreCheckTest, RecoveryFilesAreTheStoresOwn) {
    for (const char* path :
         {"data/obnova.per", "data/0/obnova.per", "data/obnova12.per", "data/0/obnova7.per"}) {
        WriteWholeFile(path, "VASKOBN1");
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(IsStoreFilePath(path)) << path;
    }
    EXPECT_FALSE(IsStoreFilePath("data/0/0/obnova.per"));
    EXPECT_TRUE(IsStoreFilePath("data/0/obnova7.per"));
    EXPECT_TRUE(IsStoreFilePath("data/obnova12.per"));
    EXPECT_FALSE(IsStoreFilePath("data/0/obnova-7.per"));
    // The markers of a run kept beside its recovery file, and the doctor's
    // marker keys.
    for (const char* path : {"data/0/obnova7.zna", "data/obnova12.zna", "data/0/znacky.per"}) {
        ASSERT_TRUE(MarkerFile::Write(path, {{0, "klid"}}).Succeeded());
        EXPECT_TRUE(IsStoreFilePath(path)) << path;
    }
    EXPECT_FALSE(IsStoreFilePath("data/0/0/obnova7.zna"));
    EXPECT_FALSE(IsStoreFilePath("data/0/7.zna"));
    EXPECT_TRUE(IsStoreFilePath("data/0/0/7.zna"));
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

// A doctor's kept calibration is his folder's own: no orphan, and carried
// by a backup.
TEST_F(StoreCheckTest, TheKeptCalibrationIsTheStoresOwn) {
    const std::string path = "data/0/" + std::string(KeptCalibration::fileName);
    UserRecord doctor;
    doctor.directory.Set("0");
    ASSERT_TRUE(
        KeptCalibration::Write(doctor, {{1, 2, 3, 4, 5}, QDateTime::currentDateTimeUtc(), "COM1"})
            .Succeeded());
    EXPECT_TRUE(IsStoreFilePath(path));
    EXPECT_FALSE(IsStoreFilePath("data/" + std::string(KeptCalibration::fileName)));
    EXPECT_FALSE(IsStoreFilePath("data/0/0/" + std::string(KeptCalibration::fileName)));
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

// The clinic that reports name is a setting of the data folder: the
// store's own, no orphan, and carried by a backup.
TEST_F(StoreCheckTest, TheClinicSettingIsTheStoresOwn) {
    ASSERT_TRUE(ClinicSetting::WriteClinicDetails({QStringLiteral("Ambulance"), {}}).Succeeded());
    EXPECT_TRUE(IsStoreFilePath(ClinicSetting::file));
    EXPECT_FALSE(IsStoreFilePath("data/0/" + ClinicSetting::fileName));
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

TEST_F(StoreCheckTest, FindingsReadInCzech) {
    EXPECT_EQ(FindingText({Kind::MissingFile, "data/0/0/0.mer"}),
              QStringLiteral("Záznam odkazuje na chybějící soubor: data/0/0/0.mer"));
    EXPECT_EQ(FindingText({Kind::LooseMode, "data/0", 0777, 0700}),
              QStringLiteral("Přístupová práva 0777 místo 0700: data/0"));
}

// A doctor's print settings are the store's own in his folder, and so
// carried by a backup; nowhere else.
TEST_F(StoreCheckTest, ADoctorsPrintSettingsAreTheStoresOwn) {
    WriteWholeFile("data/0/tisk.per", "VTSK");
    fs::permissions("data/0/tisk.per", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(IsStoreFilePath("data/0/tisk.per"));
    EXPECT_FALSE(IsStoreFilePath("data/tisk.per"));
    EXPECT_FALSE(IsStoreFilePath("data/0/0/tisk.per"));
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

} // namespace
