/*
 * Checks the marker file of a measurement and the marker key labels each doctor keeps. MarkerFile
 * turns a list of event markers into bytes and back, checking every field against the run's sample
 * count. Its disk functions write, read and remove that file beside the sample file.
 * StoredMarkersTest drives MeasurementStore so that a save writes the markers with the samples, a
 * delete removes them, and a damaged marker file spoils only the markers. MarkerKeyLabels keeps a
 * doctor's labels for the marker keys and gives defaults until some are written.
 */
#include "store/MarkerFile.h"
#include "OutcomeCodes.h"
#include "StoredMeasurements.h"
#include "store/MarkerKeyLabels.h"
#include "store/MeasurementStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using CodeList = std::vector<ErrorCode>;

// Two markers, the second with a label of two Czech letters, as the file
// holds them.
const EventMarkers twoMarkers = {{3, QStringLiteral("klid")}, {260, QStringLiteral("tlačení")}};
// The layout, as the damage cases below bear out: a four-byte mark, a version in bytes 4 and 5,
// and a marker count in bytes 6 and 7. Then each marker has a four-byte little-endian sample (3 is
// 03 00 00 00, 260 is 04 01 00 00), a length byte, and that many label bytes, one per character.
const std::string twoMarkersBytes = std::string("VZNA\x01\x00\x02\x00", 8) +
                                    std::string("\x03\x00\x00\x00\x04klid", 9) +
                                    std::string("\x04\x01\x00\x00\x07tla\xE8\x65n\xED", 12);

TEST(MarkerFileTest, WritesEachFieldLittleEndianAndReadsItBack) {
    EXPECT_EQ(MarkerFile::Bytes(twoMarkers), twoMarkersBytes);
    // FromBytes takes the run's sample count. 261 is the smallest count that admits the marker at
    // sample 260.
    EXPECT_EQ(MarkerFile::FromBytes(twoMarkersBytes, 261), twoMarkers);
    // A header that counts zero markers, with nothing after it, reads as an empty list, even for a
    // run of no samples.
    EXPECT_EQ(MarkerFile::FromBytes(std::string("VZNA\x01\x00\x00\x00", 8), 0), EventMarkers{});
}

TEST(MarkerFileTest, EveryTruncationAndEveryDamageIsRefused) {
    // Every proper prefix must fail, the empty string included, so a cut file never yields part of
    // a list.
    for (std::size_t length = 0; length < twoMarkersBytes.size(); ++length) {
        EXPECT_FALSE(MarkerFile::FromBytes(twoMarkersBytes.substr(0, length), 261))
            << "cut to " << length << " bytes";
    }
    struct Damage {
        const char* what;
        std::string bytes;
        std::size_t samples;
    };
    const std::string header = std::string("VZNA\x01\x00\x01\x00", 8);
    // Each case breaks one rule. The length must match the count exactly, and the mark and version
    // must be these. Each sample must be below the sample count and not below the one before. A
    // 31-character label is over the cap, and a label must hold no control character. A count of
    // 1001 is over the cap on markers, even with all its bytes present.
    const Damage damages[] = {
        {"a byte too many", twoMarkersBytes + '\0', 261},
        {"another mark", "VZNB" + twoMarkersBytes.substr(4), 261},
        {"a later version", "VZNA\x02" + twoMarkersBytes.substr(5), 261},
        {"a sample past the run's last", twoMarkersBytes, 260},
        {"samples out of order",
         std::string("VZNA\x01\x00\x02\x00", 8) + std::string("\x05\x00\x00\x00\x00", 5) +
             std::string("\x04\x00\x00\x00\x00", 5),
         10},
        {"a label longer than any",
         header + std::string("\x00\x00\x00\x00\x1F", 5) + std::string(31, 'a'), 10},
        {"a control character in a label", header + std::string("\x00\x00\x00\x00\x01\x0A", 6), 10},
        {"more markers than a run may have",
         std::string("VZNA\x01\x00\xE9\x03", 8) + std::string(1001 * 5, '\0'), 10},
    };
    for (const Damage& damage : damages) {
        EXPECT_FALSE(MarkerFile::FromBytes(damage.bytes, damage.samples)) << damage.what;
    }
}

TEST(MarkerFileTest, MarkersThatCannotBeStoredMakeNoFile) {
    // Bytes yields nothing for a list that FromBytes would refuse, so the same rules hold on
    // writing as on reading.
    EXPECT_FALSE(MarkerFile::Bytes({{5, "a"}, {4, "b"}})) << "out of order";
    EXPECT_FALSE(MarkerFile::Bytes({{1, QString(31, QLatin1Char('a'))}}));
    // One label whose characters the one-byte label encoding lacks spoils the whole list, even
    // though the first label is fine.
    EXPECT_FALSE(MarkerFile::Bytes({{1, QStringLiteral("€ ok")}, {2, QStringLiteral("日本")}}));
    // Two markers on the same sample and an empty label are both allowed, and the euro sign
    // encodes.
    EXPECT_TRUE(MarkerFile::Bytes({{1, QStringLiteral("€ ok")}, {1, QString()}}));
}

TEST(MarkerFileTest, NamedBesideItsSampleOrRecoveryFile) {
    // Only the extension changes, for a numbered sample file and for a recovery file alike.
    EXPECT_EQ(MarkerFile::PathBeside("data/0/3/12.mer"), "data/0/3/12.zna");
    EXPECT_EQ(MarkerFile::PathBeside("data/0/obnova2.per"), "data/0/obnova2.zna");
}

class MarkerFileOnDiskTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    const std::string file = Path("0.zna");
};

TEST_F(MarkerFileOnDiskTest, WritesReadsAndRemovesTheFile) {
    ASSERT_TRUE(MarkerFile::Write(file, twoMarkers).Succeeded());
    EXPECT_EQ(ReadWholeFile(file), twoMarkersBytes);
    // The file is made readable and writable by its owner alone.
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);
    const Result<EventMarkers> read = MarkerFile::Read(file, 261);
    ASSERT_TRUE(read.HasValue());
    EXPECT_EQ(read.Value(), twoMarkers);

    // A label that cannot be encoded fails the write with CannotWriteToDisk, and the old file
    // stays byte for byte.
    EXPECT_EQ(Codes(MarkerFile::Write(file, {{1, QStringLiteral("日本")}})),
              CodeList{ErrorCode::CannotWriteToDisk});
    EXPECT_EQ(ReadWholeFile(file), twoMarkersBytes) << "a failed write keeps the markers";

    // Writing an empty list removes the file instead of writing a zero count. A missing file then
    // reads as no markers with no failure.
    ASSERT_TRUE(MarkerFile::Write(file, {}).Succeeded());
    EXPECT_FALSE(fs::exists(file));
    const Result<EventMarkers> none = MarkerFile::Read(file, 261);
    ASSERT_TRUE(none.HasValue());
    EXPECT_TRUE(none.Value().empty());
    EXPECT_TRUE(none.Failures().Succeeded());
}

TEST_F(MarkerFileOnDiskTest, ADamagedFileIsErrorFourAndYieldsNoMarkers) {
    // A cut file, a file with one trailing byte, and a long file of one repeated byte with the
    // wrong mark all fail the same way, with no markers.
    for (const std::string& bytes :
         {twoMarkersBytes.substr(0, 20), twoMarkersBytes + "x", std::string(100000, 'V')}) {
        WriteWholeFile(file, bytes);
        const Result<EventMarkers> read = MarkerFile::Read(file, 261);
        EXPECT_FALSE(read.HasValue());
        EXPECT_EQ(Codes(read.Failures()), CodeList{ErrorCode::DatabaseAccess});
    }
    // A directory in the file's place is DatabaseAccess too, not a missing file.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(Codes(MarkerFile::Read(file, 261).Failures()), CodeList{ErrorCode::DatabaseAccess});
}

class StoredMarkersTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    // Stores a run of the given length with these markers as a fresh, unsaved measurement. The
    // result holds the stored number.
    Result<FixedText<9>> Save(int samples, EventMarkers markers) {
        state.run.curve = MakeRun(samples);
        state.run.markers = std::move(markers);
        state.run.saved = false;
        return store.StoreCurrentMeasurement(QStringLiteral("x"));
    }

    // Reads the index record at the position, then its marker file, checked against the given
    // sample count. The record must exist.
    Result<EventMarkers> Markers(int position, std::size_t samples) {
        return store.ReadMarkers(store.ReadRecord(position).Value(), samples);
    }

    MeasurementStore store{state.session, state.run};
};

TEST_F(StoredMarkersTest, AMeasurementKeepsItsMarkersBesideItsSamples) {
    // With 300 samples both markers fit, and the marker file is written under number 0, beside
    // 0.mer.
    ASSERT_TRUE(Save(300, twoMarkers).HasValue());
    EXPECT_EQ(ReadWholeFile(Path("0.zna")), twoMarkersBytes);
    PressureCurve loaded;
    ASSERT_TRUE(store.LoadMeasurement(loaded, 0).HasValue());
    const Result<EventMarkers> markers = Markers(0, loaded.size());
    ASSERT_TRUE(markers.HasValue());
    EXPECT_EQ(markers.Value(), twoMarkers);

    // Deleting the measurement removes its marker file with the rest.
    ASSERT_TRUE(store.DeleteMeasurement(0).HasValue());
    EXPECT_FALSE(Exists("0.zna"));
}

TEST_F(StoredMarkersTest, AMeasurementWithoutMarkersHasNoMarkerFile) {
    // Left by a measurement stored under the same number by an earlier copy
    // of the data: it is not this run's.
    WriteWholeFile(Path("0.zna"), twoMarkersBytes);
    // Saving without markers removes a marker file already under the new number, so stale markers
    // never attach to this run.
    ASSERT_TRUE(Save(300, {}).HasValue());
    EXPECT_FALSE(Exists("0.zna"));
    const Result<EventMarkers> markers = Markers(0, 300);
    ASSERT_TRUE(markers.HasValue());
    EXPECT_TRUE(markers.Value().empty());
    EXPECT_TRUE(markers.Failures().Succeeded());
}

// A label the file cannot hold fails the whole save. No sample, notes or marker file is left, and
// no index record.
TEST_F(StoredMarkersTest, MarkersThatCannotBeStoredLeaveNoMeasurement) {
    const Result<FixedText<9>> stored = Save(300, {{5, QStringLiteral("日本")}});
    EXPECT_FALSE(stored.HasValue());
    EXPECT_EQ(Codes(stored.Failures()), CodeList{ErrorCode::CannotWriteToDisk});
    for (const char* name : {"0.mer", "0.mem", "0.zna"}) {
        EXPECT_FALSE(Exists(name)) << name;
    }
    EXPECT_EQ(Index(), "");
}

TEST_F(StoredMarkersTest, ADamagedMarkerFileIsReportedAndTheSamplesStillLoad) {
    ASSERT_TRUE(Save(300, twoMarkers).HasValue());
    // At 15 bytes the file stops two bytes into the first label: 8 header bytes, 4 sample bytes
    // and 1 length byte come first.
    WriteWholeFile(Path("0.zna"), twoMarkersBytes.substr(0, 15));
    PressureCurve loaded;
    // The samples load in full despite the damaged markers; only the marker read reports
    // DatabaseAccess.
    EXPECT_TRUE(store.LoadMeasurement(loaded, 0).HasValue());
    EXPECT_EQ(loaded.size(), 300u);
    const Result<EventMarkers> markers = Markers(0, loaded.size());
    EXPECT_FALSE(markers.HasValue());
    EXPECT_EQ(Codes(markers.Failures()), CodeList{ErrorCode::DatabaseAccess});
}

} // namespace

namespace {

class MarkerKeyLabelsTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    // The label file lies at the top of the doctor's data directory, not in a patient directory.
    const std::string file = "data/0/znacky.per";
};

TEST_F(MarkerKeyLabelsTest, ADoctorsLabelsAreKeptInHisFolderAndDefaultUntilSet) {
    // Before anything is written, reading yields the defaults with no failure.
    const Result<MarkerKeyLabels::Labels> none = MarkerKeyLabels::Read(state.session.doctor);
    ASSERT_TRUE(none.HasValue());
    EXPECT_EQ(none.Value(), MarkerKeyLabels::Defaults());
    // Default key 2 carries the same label as the markers above, and key 4 has none.
    EXPECT_EQ(none.Value()[2], QStringLiteral("tlačení"));
    EXPECT_TRUE(none.Value()[4].isEmpty());

    // Both an emptied key and a new label must survive the round trip.
    MarkerKeyLabels::Labels labels = MarkerKeyLabels::Defaults();
    labels[0] = QString();
    labels[8] = QStringLiteral("Valsalva");
    ASSERT_TRUE(MarkerKeyLabels::Write(state.session.doctor, labels).Succeeded());
    // Only the first 8 bytes are pinned, and their mark differs from the marker file's in its last
    // letter.
    EXPECT_EQ(ReadWholeFile(file).substr(0, 8), std::string("VZNK\x01\x00\x00\x04", 8));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const Result<MarkerKeyLabels::Labels> read = MarkerKeyLabels::Read(state.session.doctor);
    ASSERT_TRUE(read.HasValue());
    EXPECT_EQ(read.Value(), labels);

    // A label outside the encoding fails the write and leaves the stored labels, so key 1 keeps
    // its default.
    labels[1] = QStringLiteral("日本");
    EXPECT_EQ(Codes(MarkerKeyLabels::Write(state.session.doctor, labels)),
              CodeList{ErrorCode::CannotWriteToDisk});
    EXPECT_EQ(MarkerKeyLabels::Read(state.session.doctor).Value()[1], QStringLiteral("stah"));

    const std::string whole = ReadWholeFile(file);
    // Each damaged copy reads as DatabaseAccess, not as defaults: one byte short, one byte extra,
    // a later version, or a bare 6-byte header.
    for (const std::string& damaged :
         {whole.substr(0, whole.size() - 1), whole + "x", "VZNK\x02" + whole.substr(5),
          std::string("VZNK\x01\x00", 6)}) {
        WriteWholeFile(file, damaged);
        const Result<MarkerKeyLabels::Labels> labelsRead =
            MarkerKeyLabels::Read(state.session.doctor);
        EXPECT_FALSE(labelsRead.HasValue());
        EXPECT_EQ(Codes(labelsRead.Failures()), CodeList{ErrorCode::DatabaseAccess});
    }
}

} // namespace
