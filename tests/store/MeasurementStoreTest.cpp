/*
 * Drives MeasurementStore through saving, listing, loading and deleting the measurements of the
 * session's patient. Its files are the index mer.per of 26-byte records, its twin merzal.per, and,
 * for each number, a .mer sample file and a .mem notes file. Save and FailedSave put a fresh run
 * through StoreCurrentMeasurement. Failures come back as ordered lists of codes: damage as
 * DatabaseAccess, and a file that cannot be opened as DiskAccess. FailedSaveTest pins what a
 * failed save must leave untouched, and the export tests check that ReadForExport carries notes
 * failures and markers.
 */
#include "store/MeasurementStore.h"
#include "CurveSamples.h"
#include "FileSizeLimit.h"
#include "OutcomeCodes.h"
#include "PermissionChecks.h"
#include "StoredMeasurements.h"
#include "export/MeasurementExport.h"
#include "model/Exceptions.h"
#include "model/ReportError.h"
#include "platform/FileHandle.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

constexpr ErrorCode cannotWrite = ErrorCode::CannotWriteToDisk;
constexpr ErrorCode diskAccessError = ErrorCode::DiskAccess;
constexpr ErrorCode databaseAccessError = ErrorCode::DatabaseAccess;
using CodeList = std::vector<ErrorCode>;

// The bytes a save writes for the default notes: the line end as CR LF and á as a single byte.
const std::string untouchedNotes = "pozn\xE1mky:\r\n";

class MeasurementStoreTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    // Stores a run of `count` samples recorded on the given day.
    bool Save(int count, int day = 5, const QString& notes = QStringLiteral("poznámky:\n")) {
        // The fixed time makes every index record read 14:07; only the day varies.
        state.run.curve = MakeRun(count, DateTimeAt(QDate(2003, 3, day), QTime(14, 7, 9)));
        state.run.saved = false;
        const Result<FixedText<9>> stored = store.StoreCurrentMeasurement(notes);
        // The store does not mark the run saved itself, so the helper records the stored number as
        // a caller would.
        if (stored.HasValue()) {
            state.run.RecordStored(stored.Value());
        }
        // A save that stores but also reports failures counts as failed here.
        return stored.HasValue() && stored.Failures().Succeeded();
    }

    // The failures of a save that must fail.
    CodeList FailedSave() {
        const Result<FixedText<9>> stored = store.StoreCurrentMeasurement(QStringLiteral("x"));
        EXPECT_FALSE(stored.HasValue());
        return Codes(stored.Failures());
    }

    // Opens an existing file for reading with the given sharing, so that another holder of the
    // file is in place while the store works.
    FileHandle Hold(const std::string& name, FileHandle::Sharing sharing) {
        return FileHandle::Open(Path(name), FileHandle::Access::Read,
                                FileHandle::Creation::MustExist, sharing);
    }

    MeasurementStore store{state.session, state.run};
};

TEST_F(MeasurementStoreTest, FirstSaveWritesIndexEmptyTwinSamplesAndNotes) {
    state.run.curve = std::make_unique<PressureCurve>(March5th());
    state.run.curve->Append(0, 10, 20, 30, 40, 50);
    state.run.curve->Append(1, 255, 0, 65535, 256, 1);
    state.run.saved = false;

    const Result<FixedText<9>> stored =
        store.StoreCurrentMeasurement(QStringLiteral("poznámky:\n"));
    ASSERT_TRUE(stored.HasValue());
    EXPECT_EQ(stored.Value(), "0");
    EXPECT_TRUE(stored.Failures().Succeeded());

    // The index record carries the run's date and its time to the minute, and the twin is created
    // empty.
    EXPECT_EQ(Index(), IndexRecordBytes("05.03.2003", "14:07", "0"));
    EXPECT_EQ(ReadWholeFile(Path("merzal.per")), "");
    // Each sample takes 12 bytes, six little-endian 16-bit words. Append's first argument lands in
    // the sixth word, so Append(1, 255, 0, 65535, 256, 1) becomes FF 00 00 00 FF FF 00 01 01 00 01
    // 00.
    EXPECT_EQ(ReadWholeFile(Path("0.mer")), std::string("\x0A\0\x14\0\x1E\0\x28\0\x32\0\0\0"
                                                        "\xFF\0\0\0\xFF\xFF\0\x01\x01\0\x01\0",
                                                        24));
    EXPECT_EQ(ReadWholeFile(Path("0.mem")), untouchedNotes);
    EXPECT_FALSE(state.run.saved) << "the caller records what the store did";
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(fs::status(Path("0.mer")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(MeasurementStoreTest, ListsNewestFirstAndReusesAFreedNumberAtTheTop) {
    // With no saves there is no index, so listing gives no value.
    EXPECT_FALSE(store.ListEntries().HasValue());
    for (int day : {1, 2, 3}) {
        ASSERT_TRUE(Save(2, day));
    }
    EXPECT_EQ(store.ListEntries().Value(),
              QStringList({"03.03.2003 - 14:07", "02.03.2003 - 14:07", "01.03.2003 - 14:07"}));

    // Removing the second record, number 1, also removes its sample and notes files.
    EXPECT_EQ(store.DeleteMeasurement(1).Value(), MeasurementStore::Deletion::Deleted);
    EXPECT_FALSE(Exists("1.mer"));
    EXPECT_FALSE(Exists("1.mem"));
    // The freed number 1 is used again, but its record goes to the end of the index, so the
    // newest-first list puts it on top.
    ASSERT_TRUE(Save(2, 4));
    EXPECT_EQ(state.run.storedAsNumber, "1");
    EXPECT_EQ(Index(), IndexRecordBytes("01.03.2003", "14:07", "0") +
                           IndexRecordBytes("03.03.2003", "14:07", "2") +
                           IndexRecordBytes("04.03.2003", "14:07", "1"));
    EXPECT_EQ(store.ListEntries().Value().front(), "04.03.2003 - 14:07");
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(MeasurementStoreTest, LoadsTheSamplesBackAndNotesTheirNumber) {
    ASSERT_TRUE(Save(3, 1));
    // The second save extends the same run by two samples, so it stores five samples as number 1.
    state.run.curve->Append(0, 7, 7, 7, 7, 65535);
    state.run.curve->Append(9900, 1, 2, 3, 4, 5);
    state.run.saved = false;
    ASSERT_TRUE(store.StoreCurrentMeasurement(QString()).HasValue());

    // Loading keeps the curve's own recorded value, 1.0 here, and fills in only the samples.
    PressureCurve loaded(1.0);
    const Result<FixedText<9>> load = store.LoadMeasurement(loaded, 1);
    ASSERT_TRUE(load.HasValue());
    EXPECT_EQ(load.Value(), "1");
    // LoadMeasurement also selects the loaded number in the session.
    EXPECT_EQ(state.session.selectedMeasurementNumber, "1");
    EXPECT_EQ(loaded.recorded, 1.0);
    // The samples read back as they went in, each sample's first Append argument as its last word,
    // 9900 included.
    EXPECT_EQ(SamplesOf(loaded), (std::vector<SampleWords>{{0, 1, 2, 3, 4, 0},
                                                           {1, 2, 3, 4, 5, 1},
                                                           {2, 3, 4, 5, 6, 2},
                                                           {7, 7, 7, 7, 65535, 0},
                                                           {1, 2, 3, 4, 5, 9900}}));
    // Null notes are written as an empty file.
    EXPECT_EQ(ReadWholeFile(Path("1.mem")), "");
}

TEST_F(MeasurementStoreTest, AnEmptyCurveIsAnEmptySampleFileAndLoadsEmpty) {
    // Zero samples give a zero-byte sample file, which still loads as an empty curve.
    ASSERT_TRUE(Save(0));
    EXPECT_EQ(ReadWholeFile(Path("0.mer")), "");
    PressureCurve loaded;
    EXPECT_TRUE(store.LoadMeasurement(loaded, 0).HasValue());
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(MeasurementStoreTest, ListsNothingWithoutAPatientOrASoundIndex) {
    ASSERT_TRUE(Save(1));
    // A sound one-record index, written back after every case.
    const std::string sound = Index();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        CodeList failures;
    };
    FileHandle holder;
    std::optional<PermissionChecks> asOrdinaryUser;
    const CodeList none;
    // Some cases leave the list absent with no failure: no patient, a directory number that is not
    // a plain number, or the index missing or held. A length that is not a whole number of 26-byte
    // records, or a directory or link in the index's place, counts as damage. An index the store
    // cannot read is DiskAccess.
    const Case cases[] = {
        {"no patient loaded", [&] { state.session.patientLoaded = false; }, none},
        {"damaged patient number", [&] { state.session.patient.dirNumber.Set("../3"); }, none},
        {"mer.per missing", [&] { fs::remove(Path("mer.per")); }, none},
        {"locked", [&] { holder = Hold("mer.per", FileHandle::Sharing::SharedRead); }, none},
        {"27 bytes", [&] { WriteWholeFile(Path("mer.per"), sound + "x"); }, {databaseAccessError}},
        {"25 bytes",
         [&] { WriteWholeFile(Path("mer.per"), sound.substr(0, 25)); },
         {databaseAccessError}},
        {"unreadable",
         [&] {
             // With its permission bits removed, the index cannot be opened.
             asOrdinaryUser.emplace();
             fs::permissions(Path("mer.per"), fs::perms::none);
         },
         {diskAccessError}},
        {"a directory in its place",
         [&] {
             fs::remove(Path("mer.per"));
             fs::create_directory(Path("mer.per"));
         },
         {databaseAccessError}},
        {"a link in its place",
         [&] {
             WriteWholeFile("elsewhere", sound);
             fs::remove(Path("mer.per"));
             // The link points at a sound copy of the index and is still refused.
             fs::create_symlink(fs::absolute("elsewhere"), Path("mer.per"));
         },
         {databaseAccessError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const Result<QStringList> entries = store.ListEntries();
        EXPECT_FALSE(entries.HasValue());
        EXPECT_EQ(Codes(entries.Failures()), c.failures);
        // Each case is undone before the next: the holder is closed, permissions and patient are
        // restored, and whatever sits at mer.per is replaced with the sound index. remove_all also
        // covers the directory case.
        holder.Close();
        asOrdinaryUser.reset();
        state.session.patientLoaded = true;
        state.session.patient.dirNumber.Set("3");
        fs::remove_all(Path("mer.per"));
        WriteWholeFile(Path("mer.per"), sound);
    }
}

TEST_F(MeasurementStoreTest, LoadingReportsOnlyDamage) {
    ASSERT_TRUE(Save(2));
    const std::string sound = Index();
    // 24 bytes: two samples of 12.
    const std::string samples = ReadWholeFile(Path("0.mer"));
    struct Case {
        const char* name;
        std::string index;
        std::string sampleFile; // empty: no sample file
        int position;
        bool damaged;
    };
    // A sample file counts as damage if it is not a whole number of 12-byte samples, is missing,
    // or is longer than any run. 200 KiB less 8 bytes is 204792, a whole 17066 samples, refused
    // only for its length. So is a number field, at byte 17 of the record, that is not plain
    // digits or fills all nine bytes with no NUL. A position outside the index is not reported.
    const Case cases[] = {
        {"sample file of 25 bytes", sound, samples + std::string(1, '\1'), 0, true},
        {"missing sample file", sound, "", 0, true},
        {"longer than the longest run", sound, std::string(200 * 1024 - 8, '\1'), 0, true},
        {"past the last record", sound, samples, 1, false},
        {"negative position", sound, samples, -1, false},
        {"record cut short", sound + "05.03", samples, 1, true},
        {"number with a letter", IndexRecordBytes("05.03.2003", "14:07", "0a"), samples, 0, true},
        {"empty number", IndexRecordBytes("05.03.2003", "14:07", ""), samples, 0, true},
        {"signed number", IndexRecordBytes("05.03.2003", "14:07", "-1"), samples, 0, true},
        {"path as number", IndexRecordBytes("05.03.2003", "14:07", "../0"), samples, 0, true},
        {"nine digits without NUL", sound.substr(0, 17) + "000000000", samples, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.session.selectedMeasurementNumber.Set("7");
        WriteWholeFile(Path("mer.per"), c.index);
        // Each case starts with no sample file and writes one only when the case has bytes for it.
        fs::remove(Path("0.mer"));
        if (!c.sampleFile.empty()) {
            WriteWholeFile(Path("0.mer"), c.sampleFile);
        }
        PressureCurve loaded;
        const Result<FixedText<9>> load = store.LoadMeasurement(loaded, c.position);
        EXPECT_FALSE(load.HasValue());
        // On any failure the curve is left empty.
        EXPECT_TRUE(loaded.empty());
        EXPECT_EQ(Codes(load.Failures()), c.damaged ? CodeList{databaseAccessError} : CodeList{});
    }
}

TEST_F(MeasurementStoreTest, LoadingAnIndexHeldByAWriterFindsNothing) {
    ASSERT_TRUE(Save(2));
    // While another handle holds the index exclusively, loading finds nothing and reports nothing.
    FileHandle writer = Hold("mer.per", FileHandle::Sharing::Exclusive);
    PressureCurve loaded;
    const Result<FixedText<9>> load = store.LoadMeasurement(loaded, 0);
    EXPECT_FALSE(load.HasValue());
    EXPECT_TRUE(load.Failures().Succeeded());
}

// What every failed save must leave: the index as it was, no new files and
// the run still unsaved.
class FailedSaveTest : public MeasurementStoreTest {
protected:
    // Numbers 0 and 1 exist. The run about to fail has 100 samples and already counts as stored
    // under 1, which any failure must keep.
    void SetUp() override {
        ASSERT_TRUE(Save(2, 1));
        ASSERT_TRUE(Save(2, 2));
        before = Index();
        // Messages from the setup saves are cleared, so only the failed save's could show.
        rec.service.shown.clear();
        state.run.curve = MakeRun(100);
        state.run.saved = false;
        state.run.storedAsNumber.Set("1");
    }

    void ExpectNothingStored() {
        EXPECT_EQ(Index(), before);
        EXPECT_FALSE(Exists("2.mer"));
        EXPECT_FALSE(Exists("2.mem"));
        EXPECT_FALSE(state.run.saved);
        EXPECT_EQ(state.run.storedAsNumber, "1");
        // Number 0's 24-byte sample file and number 1's notes stay as they were.
        EXPECT_EQ(ReadWholeFile(Path("0.mer")).size(), 24u);
        EXPECT_EQ(ReadWholeFile(Path("1.mem")), untouchedNotes);
    }

    std::string before;
};

TEST_F(FailedSaveTest, IndexHeldElsewhere) {
    FileHandle holder = Hold("mer.per", FileHandle::Sharing::SharedRead);
    // Saving while another handle holds the index reports DiskAccess twice.
    EXPECT_EQ(FailedSave(), (CodeList{diskAccessError, diskAccessError}));
    ExpectNothingStored();
}

TEST_F(FailedSaveTest, IndexOfADamagedLength) {
    // One stray byte makes the index 53 bytes, not a multiple of 26.
    before += "x";
    WriteWholeFile(Path("mer.per"), before);
    EXPECT_EQ(FailedSave(), CodeList{databaseAccessError});
    ExpectNothingStored();
}

TEST_F(FailedSaveTest, NotesThatCannotBeWrittenThrowAndLeaveNoSamples) {
    // A directory where the notes of the next number, 2, would go makes the notes write throw
    // EFCreateError. The exception reaches the caller, and no message is shown.
    fs::create_directory(Path("2.mem"));
    EXPECT_THROW(static_cast<void>(store.StoreCurrentMeasurement(QStringLiteral("x"))),
                 EFCreateError);
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(Index(), before);
    EXPECT_FALSE(Exists("2.mer"));
    EXPECT_FALSE(state.run.saved);
}

TEST_F(FailedSaveTest, SampleFileThatCannotBeCreated) {
    PermissionChecks asOrdinaryUser;
    // With the directory left readable and searchable but not writable, no sample file can be
    // created.
    fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(FailedSave(), (CodeList{diskAccessError, cannotWrite}));
    ExpectNothingStored();
}

TEST_F(FailedSaveTest, DiskFullWhileWritingSamples) {
    {
        FileSizeLimit full(600); // the run's 1200 bytes do not fit
        EXPECT_EQ(FailedSave(), CodeList{cannotWrite});
    }
    ExpectNothingStored();
}

TEST_F(FailedSaveTest, DiskFullWhileAppendingTheRecordRestoresTheIndex) {
    // A one-sample run gives a 12-byte sample file, below both limits. The failure comes when the
    // 52-byte index grows by a 26-byte record to 78 bytes.
    state.run.curve = MakeRun(1);
    struct Case {
        rlim_t limit;
        CodeList failures;
    };
    // With room for the twin it is copied back; without, the torn record
    // is cut off.
    const Case cases[] = {{60, {cannotWrite}}, {40, {diskAccessError, cannotWrite}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        {
            FileSizeLimit full(c.limit);
            EXPECT_EQ(FailedSave(), c.failures);
        }
        ExpectNothingStored();
    }
}

TEST_F(MeasurementStoreTest, ANumberIsTakenByItsSampleFileOrByARecord) {
    // Number 0 keeps its record but loses its sample file. Number 1 has a sample file but no
    // record. Number 2 has only a stray notes file.
    ASSERT_TRUE(Save(1));
    fs::remove(Path("0.mer"));
    WriteWholeFile(Path("1.mer"), "");
    WriteWholeFile(Path("2.mem"), "leftover");
    ASSERT_TRUE(Save(1));
    // Neither 0 nor 1 is free, so 2 is used and its stray notes are overwritten: a notes file
    // alone does not take a number.
    EXPECT_EQ(state.run.storedAsNumber, "2");
    EXPECT_EQ(ReadWholeFile(Path("2.mem")), untouchedNotes);
}

TEST_F(MeasurementStoreTest, DeletesExactlyWhatTheRecordNames) {
    for (int day : {1, 2, 3}) {
        ASSERT_TRUE(Save(2, day));
    }
    const std::string all = Index();
    // The session's selected number does not steer the deletion; the position does.
    state.session.selectedMeasurementNumber.Set("2"); // left by another page
    const Result<MeasurementStore::Deletion> deletion = store.DeleteMeasurement(1);
    EXPECT_EQ(deletion.Value(), MeasurementStore::Deletion::Deleted);
    EXPECT_TRUE(deletion.Failures().Succeeded());
    // The second 26-byte record is cut out of the index, and the twin receives the index as it was
    // before.
    EXPECT_EQ(Index(), all.substr(0, 26) + all.substr(52));
    EXPECT_EQ(ReadWholeFile(Path("merzal.per")), all);
    EXPECT_FALSE(Exists("1.mer"));
    EXPECT_FALSE(Exists("1.mem"));
    for (const char* kept : {"0.mer", "0.mem", "2.mer", "2.mem"}) {
        EXPECT_TRUE(Exists(kept)) << kept;
    }
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(MeasurementStoreTest, DeletingTheCurrentRunsRecordMakesItUnsaved) {
    ASSERT_TRUE(Save(1, 1));
    ASSERT_TRUE(Save(1, 2));
    // Position 0 holds number 0, not the current run, so the result is plain Deleted.
    EXPECT_EQ(store.DeleteMeasurement(0).Value(), MeasurementStore::Deletion::Deleted);
    EXPECT_TRUE(state.run.saved);

    // Position 0 now holds the record the run was stored as, and the result says so.
    EXPECT_EQ(store.DeleteMeasurement(0).Value(), MeasurementStore::Deletion::DeletedCurrentRun);
    EXPECT_TRUE(state.run.saved) << "the caller records what the store did";
    EXPECT_EQ(Index(), "");

    // Even with saved still true, storing writes the run again, under the freed number 0 and with
    // the run's own day.
    ASSERT_TRUE(store.StoreCurrentMeasurement(QString()).HasValue());
    EXPECT_EQ(Index(), IndexRecordBytes("02.03.2003", "14:07", "0"));
}

TEST_F(MeasurementStoreTest, AFailedDeletionChangesNothing) {
    ASSERT_TRUE(Save(1, 1));
    ASSERT_TRUE(Save(1, 2));
    const std::string sound = Index();
    struct Case {
        const char* name;
        std::string index;
        int position;
        bool locked;
        CodeList failures;
    };
    // An out-of-range position fails without a report, and a held index is DiskAccess. 43 is 26
    // plus 17, so the second record's number field becomes x padded with eight NULs, which is
    // DatabaseAccess.
    const Case cases[] = {
        {"no selection", sound, -1, false, {}},
        {"past the end", sound, 2, false, {}},
        {"held by a reader", sound, 1, true, {diskAccessError}},
        {"damaged number",
         sound.substr(0, 43) + "x" + std::string(8, '\0'),
         1,
         false,
         {databaseAccessError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(Path("mer.per"), c.index);
        FileHandle holder;
        if (c.locked) {
            holder = Hold("mer.per", FileHandle::Sharing::SharedRead);
        }
        const Result<MeasurementStore::Deletion> deletion = store.DeleteMeasurement(c.position);
        holder.Close();
        // Even a failed deletion has a value, NotDeleted, beside its failures.
        EXPECT_EQ(deletion.Value(), MeasurementStore::Deletion::NotDeleted);
        EXPECT_EQ(Codes(deletion.Failures()), c.failures);
        EXPECT_EQ(Index(), c.index);
        EXPECT_TRUE(Exists("1.mer"));
        EXPECT_TRUE(Exists("1.mem"));
        EXPECT_TRUE(state.run.saved);
    }
}

TEST_F(MeasurementStoreTest, AnExportWithUnreadableNotesNamesTheNotesFile) {
    ASSERT_TRUE(Save(2));
    fs::remove(Path("0.mem"));
    fs::create_directory(Path("0.mem"));
    const QString notesPath = QString::fromStdString(Path("0.mem"));
    const Result<ExportedMeasurement> measurement = ReadForExport(state.session, state.run, 0);
    EXPECT_FALSE(measurement.HasValue());
    // The failure carries the notes file's path as its argument.
    const std::vector<Failure> expected{{ErrorCode::NotesUnreadable, notesPath}};
    EXPECT_EQ(measurement.Failures().Failures(), expected);
    // Reporting shows one message with that path filled in at %1.
    ReportFailures(measurement.Failures());
    const QString text = QStringLiteral("Poznámky k měření nelze přečíst (soubor je nečitelný, "
                                        "delší než 1 MiB, nebo to není obyčejný soubor): %1");
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{text.arg(notesPath)});
}

// The markers go out with the measurement; a damaged marker file keeps
// no one from the samples and notes, and says so.
TEST_F(MeasurementStoreTest, AnExportCarriesTheMarkersOrSaysTheyAreDamaged) {
    const EventMarkers markers{{0, QStringLiteral("klid")}, {3, QStringLiteral("stah")}};
    state.run.markers = markers;
    ASSERT_TRUE(Save(5));
    ASSERT_TRUE(Exists("0.zna"));
    const Result<ExportedMeasurement> marked = ReadForExport(state.session, state.run, 0);
    ASSERT_TRUE(marked.HasValue());
    EXPECT_TRUE(marked.Failures().Succeeded());
    EXPECT_EQ(marked.Value().markers, markers);

    // Five bytes, which end inside the header.
    WriteWholeFile(Path("0.zna"), "VZNA\x01");
    const Result<ExportedMeasurement> damaged = ReadForExport(state.session, state.run, 0);
    ASSERT_TRUE(damaged.HasValue());
    EXPECT_TRUE(damaged.Value().markers.empty());
    EXPECT_EQ(damaged.Value().curve->size(), 5u);
    // The samples still export; only the markers are dropped, with DatabaseAccess.
    EXPECT_EQ(Codes(damaged.Failures()), (CodeList{ErrorCode::DatabaseAccess}));
}

} // namespace
