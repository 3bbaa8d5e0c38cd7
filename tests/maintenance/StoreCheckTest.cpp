#include "maintenance/StoreCheck.h"
#include "maintenance/StoreNames.h"

#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using Kind = StoreFinding::Kind;

// A sound store: doctor 0 with patient 0 and his measurement 0.
class StoreCheckTest : public testing::Test {
protected:
    void SetUp() override {
        MakeStoreOfOneRun(state, 1);
        ASSERT_TRUE(rec.service.shown.empty());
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

    const auto left = RepairStore(CheckStore());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, Kind::MissingFile);
    EXPECT_EQ(Found(),
              (std::set<std::pair<Kind, std::string>>{{Kind::MissingFile, "data/0/0/0.mer"}}));
    EXPECT_EQ(ReadWholeFile("data/karantena/0_7/x.mer"), "orphan");
    EXPECT_EQ(ReadWholeFile("data/karantena/0_pac.per.a1B2c3"), "half");
    EXPECT_EQ(ReadWholeFile("data/0/pac.per"), patients);
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), index);
    EXPECT_EQ(fs::status("data/0/0.mem").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The run that an interrupted program left, in data/ or a doctor's folder,
// is the store's own: no orphan, and carried by a backup.
TEST_F(StoreCheckTest, RecoveryFilesAreTheStoresOwn) {
    for (const char* path : {"data/obnova.per", "data/0/obnova.per"}) {
        WriteWholeFile(path, "VASKOBN1");
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(IsStoreFilePath(path)) << path;
    }
    EXPECT_FALSE(IsStoreFilePath("data/0/0/obnova.per"));
    EXPECT_TRUE(IsStoreFilePath("data/0/obnova7.per"));
    EXPECT_TRUE(IsStoreFilePath("data/obnova12.per"));
    EXPECT_FALSE(IsStoreFilePath("data/0/obnova-7.per"));
    EXPECT_EQ(Found(), (std::set<std::pair<Kind, std::string>>{}));
}

TEST_F(StoreCheckTest, FindingsReadInCzech) {
    EXPECT_EQ(FindingText({Kind::MissingFile, "data/0/0/0.mer"}),
              QStringLiteral("Záznam odkazuje na chybějící soubor: data/0/0/0.mer"));
    EXPECT_EQ(FindingText({Kind::LooseMode, "data/0", 0777, 0700}),
              QStringLiteral("Přístupová práva 0777 místo 0700: data/0"));
}

} // namespace
