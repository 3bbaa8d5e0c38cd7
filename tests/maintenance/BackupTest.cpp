/*
 * Checks the round trip of backup and restore on a store built fresh for each test. A restore must
 * bring data back to the before snapshot, keep the replaced folder under a data.pred-obnovou- name
 * and name it in its message. A refused restore must leave data and the working folder as they
 * were. Tests that add files refresh before ahead of the backup, and DataTreeOf keys entries by
 * their path relative to data, as the 0/0/0.zna lookup shows. The damaged archives are built with
 * HandMadeArchive, and each restore runs under a file size limit.
 */
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/RestoreSwap.h"

#include "FileSizeLimit.h"
#include "HandMadeArchive.h"
#include "RecordingMessageService.h"
#include "RefusedRestore.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"
#include "maintenance/StoreNames.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"
#include "store/MarkerFile.h"
#include "store/NotesFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

class BackupTest : public testing::Test {
protected:
    void SetUp() override {
        MakeStoreOfOneRun(state, 500);
        before = DataTreeOf("data");
    }

    // Read anew on each call, so a comparison sees data as it stands after the last step.
    std::map<std::string, std::string> DataNow() { return DataTreeOf("data"); }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    std::map<std::string, std::string> before;
};

TEST_F(BackupTest, ARestoredBackupIsTheStoreAsItWasAndTheOldDataIsKept) {
    std::vector<std::uint64_t> progress;
    // Records how far the copy had got at each call; the test only checks that there were calls.
    const MaintenanceOutcome backup = BackUpStore(
        "zaloha.tar.zst", [&](std::uint64_t done, std::uint64_t) { progress.push_back(done); });
    ASSERT_TRUE(backup.done) << backup.Text().toStdString();
    EXPECT_FALSE(progress.empty());
    // Only the owner may read and write the archive, and no other permission bit is set.
    EXPECT_EQ(fs::status("zaloha.tar.zst").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The doctor goes on working; the restore brings back the backup.
    WriteWholeFile("data/0/0.mem", "changed");
    // The restore must undo both a changed file and a removed folder.
    fs::remove_all("data/0/0");
    const MaintenanceOutcome restore = RestoreStore("zaloha.tar.zst");
    ASSERT_TRUE(restore.done) << restore.Text().toUtf8().constData();
    EXPECT_EQ(DataNow(), before);
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(".")) {
        // rfind from position 0 tests for the name prefix.
        if (entry.path().filename().string().rfind("data.pred-obnovou-", 0) == 0) {
            kept.push_back(entry.path().filename().string());
        }
    }
    // Exactly one folder is kept, and it holds the changed notes, so it is the data that was
    // replaced.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadWholeFile(kept[0] + "/0/0.mem"), "changed");
    EXPECT_TRUE(restore.Text().contains(QString::fromStdString(kept[0])));
}

// The audit log, its rotated part among it, goes into a backup and comes
// back with it.
TEST_F(BackupTest, TheAuditLogIsBackedUpAndRestored) {
    ASSERT_TRUE(fs::exists("data/audit.log"));
    // A rotated part is made by hand, so both audit files exist before the backup.
    WriteWholeFile("data/audit.1", "2026-12-01T08:00:00+01:00\tanna\tlogin\n");
    fs::permissions("data/audit.1", fs::perms(0600));
    // Takes a new snapshot, because before lacks audit.1.
    const auto logged = DataNow();
    ASSERT_TRUE(BackUpStore("zaloha.tar.zst").done);
    // Both files are removed, so the restore must bring each of them back.
    fs::remove("data/audit.log");
    fs::remove("data/audit.1");
    const MaintenanceOutcome restore = RestoreStore("zaloha.tar.zst");
    ASSERT_TRUE(restore.done) << restore.Text().toStdString();
    EXPECT_EQ(DataNow(), logged);
    EXPECT_EQ(ReadWholeFile("data/audit.1"), "2026-12-01T08:00:00+01:00\tanna\tlogin\n");
}

TEST_F(BackupTest, CarriesAMeasurementsMarkers) {
    // The snapshot is refreshed below, so it includes the new marker file.
    ASSERT_TRUE(MarkerFile::Write("data/0/0/0.zna", {{7, "klid"}, {9, "stah"}}).Succeeded());
    before = DataNow();
    ASSERT_TRUE(before.count("0/0/0.zna"));
    // Passes an empty progress callback, so the overload that takes one is covered here too.
    ASSERT_TRUE(BackUpStore("zaloha.tar.zst", [](std::uint64_t, std::uint64_t) {}).done);
    fs::remove("data/0/0/0.zna");
    ASSERT_TRUE(RestoreStore("zaloha.tar.zst").done);
    EXPECT_EQ(DataNow(), before);
}

// The message counts the files carried with the noun's Czech form for
// that number.
TEST(BackupMessage, CountsTheFilesInCzech) {
    // Czech uses one form for 1, another for 2 to 4 and a third for 5 and more. The cases carry 1,
    // 4 and 5 files, and the folder data/0 is not counted.
    const std::vector<std::pair<std::vector<std::string>, QString>> cases = {
        {{"drs.per"}, QStringLiteral("(1 soubor).")},
        {{"drs.per", "drszal.per", "last.per", "cfg.per"}, QStringLiteral("(4 soubory).")},
        {{"drs.per", "drszal.per", "last.per", "cfg.per", "0/pac.per"},
         QStringLiteral("(5 souborů).")},
    };
    for (const auto& [files, ending] : cases) {
        // Each case has its own folder, so files from earlier cases do not add to the count.
        TempWorkDir dir;
        fs::create_directories("data/0");
        for (const std::string& file : files) {
            WriteWholeFile("data/" + file, "x");
        }
        const MaintenanceOutcome backup = BackUpStore("zaloha.tar.zst");
        ASSERT_TRUE(backup.done) << backup.Text().toStdString();
        EXPECT_TRUE(backup.Text().endsWith(ending)) << backup.Text().toStdString();
    }
}

// Two restores close enough to fall in one second must still keep two different old-data folders.
TEST_F(BackupTest, RestoresInTheSameSecondEachKeepTheirOldData) {
    ASSERT_TRUE(BackUpStore("zaloha.tar.zst").done);
    std::vector<std::string> keptNames;
    for (const char* notes : {"first", "second"}) {
        // Each round marks the data it replaces with its own notes, so its kept folder can be told
        // apart by content.
        WriteWholeFile("data/0/0.mem", notes);
        const MaintenanceOutcome restore = RestoreStore("zaloha.tar.zst");
        ASSERT_TRUE(restore.done) << restore.Text().toStdString();
        EXPECT_EQ(DataNow(), before);
        // Only the folder that holds this round's notes counts, so the first round's folder is not
        // counted again.
        for (const std::string& name : NamesIn(".")) {
            if (name.rfind("data.pred-obnovou-", 0) == 0 &&
                ReadWholeFile(name + "/0/0.mem") == notes) {
                keptNames.push_back(name);
                EXPECT_TRUE(restore.Text().contains(QString::fromStdString(name)));
            }
        }
    }
    ASSERT_EQ(keptNames.size(), 2u);
    EXPECT_NE(keptNames[0], keptNames[1]);
    // The two kept folders beside data/, the archive and the restores' mark.
    EXPECT_EQ(NamesIn(".").size(), 5u);
}

TEST_F(BackupTest, ARestoreWhileAWriterHoldsTheStoreIsRefused) {
    ASSERT_TRUE(BackUpStore("zaloha.tar.zst").done);
    WriteWholeFile("data/0/0.mem", "changed");
    const auto changed = DataNow();
    // Takes the lock on the users file with no wait and holds it for the whole test.
    const RecordLock writer(DataPaths::lockFile, DataPaths::usersFile, std::chrono::seconds(0));
    ASSERT_TRUE(writer.IsHeld());
    const QString busy = QStringLiteral("Data právě zapisuje jiná kopie programu.");
    // A writer holding on past the patience: no need to wait the program's
    // five seconds to see it.
    const MaintenanceOutcome restore =
        RestoreStore("zaloha.tar.zst", {}, std::chrono::milliseconds(50));
    EXPECT_FALSE(restore.done);
    EXPECT_TRUE(restore.Text().startsWith(RefusedRestoreText(busy)))
        << restore.Text().toStdString();
    // The refusal changes nothing in data and leaves no kept folder beside it.
    EXPECT_EQ(DataNow(), changed);
    EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"data", restoreMarkName, "zaloha.tar.zst"}));
}

TEST_F(BackupTest, AFaultyArchiveIsRefusedAndTheDataStaysAsItWas) {
    // A real archive is the starting point for the damaged cases.
    ASSERT_TRUE(BackUpStore("good.tar.zst").done);
    const std::string good = ReadWholeFile("good.tar.zst");
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        QString messageStart;
    };
    // The store's real drs.per gives hand-made archives a valid first file, so each case fails
    // only on its own fault.
    const std::string drs = ReadWholeFile("data/drs.per");
    auto withStore = [&](HandMadeArchive& archive) {
        archive.Add("data", AE_IFDIR);
        archive.Add("data/drs.per", AE_IFREG, drs);
    };
    const Case cases[] = {
        {"truncated",
         [&](const std::string& p) { WriteWholeFile(p, good.substr(0, good.size() / 2)); },
         QStringLiteral("Záloha je poškozená")},
        {"a flipped byte",
         [&](const std::string& p) {
             std::string bytes = good;
             // XOR 0x10 flips one bit of the middle byte and leaves the length unchanged.
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
             WriteWholeFile(p, bytes);
         },
         QStringLiteral("Záloha je poškozená")},
        {"not an archive", [](const std::string& p) { WriteWholeFile(p, "hello"); },
         QStringLiteral("Soubor není záloha programu Vaskolin.")},
        {"a wrong checksum",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // Points at the first checksum digit of the first file line. A '0' becomes '1' and
             // any other digit becomes '0', so "f 3..." turns into "f 0...".
             const auto at = archive.manifest.find("f ") + 2;
             archive.manifest[at] = archive.manifest[at] == '0' ? '1' : '0';
             archive.AddManifest();
         },
         QStringLiteral("Záloha je poškozená: data/drs.per")},
        {"../x",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // The name starts under data but climbs out of it through "..".
             archive.Add("data/../x", AE_IFREG, "x");
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje nepřípustnou položku: data/../x")},
        {"/etc/x",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             // The archive has no store and no manifest, so it is refused on the absolute name
             // alone.
             archive.Add("/etc/x", AE_IFREG, "x");
         },
         QStringLiteral("Záloha obsahuje nepřípustnou položku: /etc/x")},
        {"a link",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // A symlink under a name the store uses, refused whatever its target.
             archive.Add("data/last.per", AE_IFLNK, {}, "/etc/shadow");
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje nepřípustnou položku: data/last.per")},
        {"a device",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             archive.Add("data/cfg.per", AE_IFCHR);
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje nepřípustnou položku: data/cfg.per")},
        {"a name the store does not make",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             archive.Add("data/evil.sh", AE_IFREG, "x");
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje nepřípustnou položku: data/evil.sh")},
        {"an extra file",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // The manifest is put back as it was before the add, so last.per is carried but not
             // listed.
             const std::string listed = archive.manifest;
             archive.Add("data/last.per", AE_IFREG, "novak");
             archive.manifest = listed;
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje soubor, který není v jejím seznamu: data/last.per")},
        {"a listed file missing",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // Lists a 5-byte last.per that the archive never carries. Each line reads kind, a
             // 64-digit checksum, size and path.
             archive.AddManifest("f " + std::string(64, '0') + " 5 data/last.per\n");
         },
         QStringLiteral("V záloze chybí soubor ze seznamu: data/last.per")},
        {"a hard link",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // Refused even though both names are ones the store makes.
             archive.AddHardLink("data/drszal.per", "data/drs.per");
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje nepřípustnou položku: data/drszal.per")},
        // Each limit holds before a byte of the entry is written: the disk
        // takes no more than a few megabytes here.
        {"a sample file far longer than any run",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             archive.Add("data/0", AE_IFDIR);
             archive.Add("data/0/0", AE_IFDIR);
             // 64 << 20 is 64 MiB of zeros, far above the limit below, so the file must be refused
             // before it is written.
             archive.AddZeros("data/0/0/1.mer", 64 << 20);
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje soubor delší, než jaký program zapisuje: data/0/0/1.mer")},
        {"notes longer than a notes box holds",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             archive.Add("data/0", AE_IFDIR);
             archive.Add("data/0/0.mem", AE_IFREG, std::string(largestNotesFile + 1, 'x'));
             archive.AddManifest();
         },
         QStringLiteral("Záloha obsahuje soubor delší, než jaký program zapisuje: data/0/0.mem")},
        {"a manifest that lists a file longer than the program writes",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // The restore reports a listed size of 999999999 as a damaged manifest.
             archive.AddManifest("f " + std::string(64, '0') + " 999999999 data/0/0/1.mer\n");
         },
         QStringLiteral("Záloha je poškozená: MANIFEST")},
        {"a manifest of more entries than a backup holds",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             std::string folders;
             // n runs from 0 to mostStoreEntries inclusive, one line more than allowed, and only
             // the manifest is long.
             for (std::size_t n = 0; n <= mostStoreEntries; ++n) {
                 folders += "d data/" + std::to_string(n) + "\n";
             }
             archive.AddManifest(folders);
         },
         QStringLiteral("Záloha je poškozená: MANIFEST")},
        {"more entries than a backup holds",
         [&](const std::string& p) {
             HandMadeArchive archive(p);
             withStore(archive);
             // The same count as real folder entries, which draws a different message.
             for (std::size_t n = 0; n <= mostStoreEntries; ++n) {
                 archive.Add("data/" + std::to_string(n), AE_IFDIR);
             }
             archive.AddManifest();
         },
         QStringLiteral("Záloha má víc položek, než kolik jich program ukládá.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make("bad.tar.zst");
        // Declared outside the block, so the limit covers only the restore and not the checks or
        // the next case's archive.
        MaintenanceOutcome outcome;
        {
            // 4 << 20 bytes is 4 MiB.
            const FileSizeLimit fewMegabytes(4 << 20);
            outcome = RestoreStore("bad.tar.zst");
        }
        EXPECT_FALSE(outcome.done);
        EXPECT_TRUE(outcome.Text().startsWith(RefusedRestoreText(c.messageStart)))
            << outcome.Text().toUtf8().constData();
        // Every refusal leaves data unchanged and just these four names in the working folder.
        EXPECT_EQ(DataNow(), before);
        EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"bad.tar.zst", "data", restoreMarkName,
                                                          "good.tar.zst"}));
    }
}

} // namespace
