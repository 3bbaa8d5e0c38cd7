/*
 * Checks the recovery file that keeps a pressure run while it is recorded: a fixed header naming
 * the doctor, the patient and the start, followed by twelve-byte samples. RecoveryRecorder writes
 * it in the order Start, then one Append per sample, then Finish, putting whole batches on the
 * disk as the run goes on. RecoveryFile reads it back, dropping a damaged tail, and it also
 * places, names and lists such files in the store. Most tests use the single path data/obnova.per
 * under the fixture's data folder.
 */
#include "store/RecoveryFile.h"
#include "CurveSamples.h"
#include "FileSizeLimit.h"
#include "TempWorkDir.h"
#include "model/Session.h"
#include "platform/FileSystem.h"
#include "store/FilePrimitives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr std::size_t headerSize = RecoveryHeader::size;
// Six 16-bit words per sample, as SampleAt builds them.
constexpr std::size_t sampleSize = 12;
const std::string path = "data/obnova.per";

// The six words of the sample at a time index: the low and high byte of the time, three fixed
// values, then the time itself. For time 300 that is {44, 1, 7, 11, 255, 300}. The first five
// words always stay within 0..255, which the damage cases below depend on.
SampleWords SampleAt(std::uint16_t time) {
    return {std::uint16_t(time % 256), std::uint16_t(time / 256), 7, 11, 255, time};
}

// Doctor anna in directory 0 is logged in with patient 3 loaded; most headers here are made for
// this session.
Session AnnaWithPatient() {
    Session session;
    session.loggedIn = true;
    session.doctor.login.Set("anna");
    session.doctor.directory.Set("0");
    session.patientLoaded = true;
    session.patient.dirNumber.Set("3");
    session.patient.birthNumber.Set("801231-1234");
    return session;
}

class RecoveryFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureDirectory("data").HasValue()); }

    // A run of this many samples recorded and ended.
    void Record(std::uint16_t samples, const RecoveryHeader& header) {
        RecoveryRecorder recorder;
        // Start must succeed before any Append, and Finish with no count keeps every sample
        // appended.
        ASSERT_TRUE(recorder.Start(path, header));
        for (std::uint16_t time = 0; time < samples; ++time) {
            recorder.Append(SampleAt(time));
        }
        recorder.Finish();
    }

    // 45000.25 is exactly representable as a double, so the equality checks on it are exact.
    static RecoveryHeader Header() { return RecoveryHeader::For(AnnaWithPatient(), 45000.25); }

    TempWorkDir workDir;
};

TEST_F(RecoveryFileTest, AnEndedRunIsReadBackWithItsHeaderAndEverySample) {
    Record(601, Header());
    // Finish puts every appended sample on the disk, so the size is exactly the header plus 601
    // samples. The file is left readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::file_size(path), headerSize + 601 * sampleSize);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto recovered = RecoveryFile::Read(path);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->header.recorded, 45000.25);
    EXPECT_EQ(recovered->curve->recorded, 45000.25);
    EXPECT_EQ(recovered->header.doctorLogin.View(), "anna");
    EXPECT_EQ(recovered->header.doctorDirectory.View(), "0");
    EXPECT_EQ(recovered->header.patientNumber.View(), "3");
    EXPECT_EQ(recovered->header.birthNumber.View(), "801231-1234");
    const auto samples = SamplesOf(*recovered->curve);
    ASSERT_EQ(samples.size(), 601u);
    for (std::uint16_t time = 0; time < samples.size(); ++time) {
        ASSERT_EQ(samples[time], SampleAt(time)) << time;
    }
}

TEST_F(RecoveryFileTest, TheHeaderIsStoredFieldByFieldLittleEndian) {
    Record(1, Header());
    const std::string bytes = ReadWholeFile(path);
    // The header fields follow one another with no padding: mark 8 bytes, start 8, login 9, doctor
    // directory 12, patient number 9 and birth number 12. That puts the first sample at offset 58.
    ASSERT_EQ(bytes.size(), headerSize + sampleSize);
    EXPECT_EQ(bytes.substr(0, 8), "VASKOBN1");
    // 45000.25 as an IEEE 754 double is 0x40E5F90800000000.
    EXPECT_EQ(bytes.substr(8, 8), std::string("\0\0\0\0\x08\xF9\xE5\x40", 8));
    // Text fields are padded with NUL to their full width, so anna takes 4 bytes plus 5 zeros.
    EXPECT_EQ(bytes.substr(16, 9), std::string("anna\0\0\0\0\0", 9));
    EXPECT_EQ(bytes.substr(25, 12), std::string("0\0\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(bytes.substr(37, 9), std::string("3\0\0\0\0\0\0\0\0", 9));
    EXPECT_EQ(bytes.substr(46, 12), std::string("801231-1234\0", 12));
    // SampleAt(0) is the words 0, 0, 7, 11, 255, 0, each stored as two little-endian bytes.
    EXPECT_EQ(bytes.substr(58), std::string("\0\0\0\0\x07\0\x0B\0\xFF\0\0\0", 12));
}

// Samples are put on the disk a second's worth at a time while the run
// goes on; what is held back is at most the last second.
TEST_F(RecoveryFileTest, SamplesReachTheFileOnceASecondWhileTheRunGoesOn) {
    RecoveryRecorder recorder;
    ASSERT_TRUE(recorder.Start(path, Header()));
    EXPECT_EQ(std::filesystem::file_size(path), headerSize);
    for (std::uint16_t time = 0; time < 250; ++time) {
        recorder.Append(SampleAt(time));
        // The file grows only when a whole flush is complete. After the append at time 249, 250
        // samples give 250 / samplesPerFlush flushes on the disk, and the rest stay held.
        const std::size_t flushed = (time + 1) / RecoveryRecorder::samplesPerFlush;
        ASSERT_EQ(std::filesystem::file_size(path),
                  headerSize + flushed * RecoveryRecorder::samplesPerFlush * sampleSize)
            << time;
    }
    // The run is held while it goes on, so no other copy of the program
    // offers it; a copy of what is on the disk holds the first two seconds.
    EXPECT_FALSE(RecoveryFile::Read(path));
    WriteWholeFile("data/copy.per", ReadWholeFile(path));
    const auto meanwhile = RecoveryFile::Read("data/copy.per");
    ASSERT_TRUE(meanwhile);
    EXPECT_EQ(SamplesOf(*meanwhile->curve).size(), 200u);
    // Finish writes out the samples still held, 50 here.
    recorder.Finish();
    EXPECT_EQ(std::filesystem::file_size(path), headerSize + 250 * sampleSize);
}

// A run that ended before samples already appended for it (taken from its
// readouts ahead of the run) keeps exactly the samples it ended with,
// whether the extra ones are on the disk or still held.
TEST_F(RecoveryFileTest, FinishingAtASampleCountKeepsExactlyThatMany) {
    struct Case {
        const char* name;
        std::size_t kept;
        std::size_t expected;
    };
    // 250 appended: 200 on the disk, 50 held.
    const Case cases[] = {{"more than appended", 300, 250},      {"all appended", 250, 250},
                          {"among those held", 220, 220},        {"at the last flush", 200, 200},
                          {"among those on the disk", 150, 150}, {"none", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecoveryRecorder recorder;
        ASSERT_TRUE(recorder.Start(path, Header()));
        for (std::uint16_t time = 0; time < 250; ++time) {
            recorder.Append(SampleAt(time));
        }
        // A count above the 250 appended keeps them all. A count below the 200 flushed cuts the
        // file back on the disk. A count between 200 and 250 writes only part of the held samples,
        // and 0 leaves the header alone.
        recorder.Finish(c.kept);
        EXPECT_EQ(std::filesystem::file_size(path), headerSize + c.expected * sampleSize);
        const auto recovered = RecoveryFile::Read(path);
        ASSERT_TRUE(recovered);
        const auto samples = SamplesOf(*recovered->curve);
        ASSERT_EQ(samples.size(), c.expected);
        for (std::uint16_t time = 0; time < samples.size(); ++time) {
            ASSERT_EQ(samples[time], SampleAt(time)) << time;
        }
    }
}

// What a crash can leave at the end of the file, and what is then offered.
TEST_F(RecoveryFileTest, ATornTailIsDroppedAndTheWholeSamplesBeforeItCount) {
    Record(300, Header());
    const std::string whole = ReadWholeFile(path);
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t samples;
    };
    // Byte 10 of a sample is the high byte of its time word, so 0x7F there makes sample 120's time
    // far from 120, and only the 120 samples before it are read.
    std::string timeOutOfPlace = whole;
    timeOutOfPlace[headerSize + 120 * sampleSize + 10] = 0x7F;
    std::string valueTooLarge = whole;
    // Byte 3 is the high byte of the second word. For sample 200 that word is 0 and becomes 256,
    // above the 255 a value may hold, so 200 samples are kept.
    valueTooLarge[headerSize + 200 * sampleSize + 3] = 0x01;
    // The trailing zeros form three records whose time word is 0 where 300, 301 and 302 would
    // follow, so they are dropped and the 300 real samples remain.
    const Case cases[] = {
        {"cut inside a sample", whole.substr(0, headerSize + 150 * sampleSize + 5), 150},
        {"cut after the header", whole.substr(0, headerSize), 0},
        {"zeros past the samples", whole + std::string(3 * sampleSize, '\0'), 300},
        {"a time index out of place", timeOutOfPlace, 120},
        {"a value above 255", valueTooLarge, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(path, c.bytes);
        const auto recovered = RecoveryFile::Read(path);
        ASSERT_TRUE(recovered);
        const auto samples = SamplesOf(*recovered->curve);
        ASSERT_EQ(samples.size(), c.samples);
        for (std::uint16_t time = 0; time < samples.size(); ++time) {
            ASSERT_EQ(samples[time], SampleAt(time));
        }
    }
}

// A file whose header is not whole or not ours offers nothing and is left
// as it is, for the doctor's next run to replace.
TEST_F(RecoveryFileTest, ADamagedHeaderOffersNothingAndTheFileIsLeft) {
    Record(10, Header());
    const std::string whole = ReadWholeFile(path);
    auto changed = [&](std::size_t at, char byte) {
        std::string bytes = whole;
        bytes[at] = byte;
        return bytes;
    };
    // Offset 7 is the mark's last letter, 25 is the first byte of the doctor's directory, and 38
    // is the byte right after patient number 3.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"short header", whole.substr(0, headerSize - 1)},
        {"wrong mark", changed(7, '2')},
        {"start not a number",
         whole.substr(0, 8) + std::string("\0\0\0\0\0\0\xF8\x7F", 8) + whole.substr(16)},
        {"damaged doctor's directory", changed(25, '/')},
        {"damaged patient's directory", changed(38, '.')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteWholeFile(path, bytes);
        EXPECT_FALSE(RecoveryFile::Read(path));
        // A rejected file is neither removed nor rewritten: its bytes stay exactly as given.
        EXPECT_EQ(ReadWholeFile(path), bytes);
    }
    EXPECT_FALSE(RecoveryFile::Read("data/missing.per"));
}

TEST_F(RecoveryFileTest, ARunBelongsToItsOwnDoctorAndPatientOnly) {
    const RecoveryHeader withPatient = Header();
    // Without a loaded patient the header keeps no patient fields, and with nobody logged in it
    // keeps no doctor's login either.
    const RecoveryHeader withoutPatient = RecoveryHeader::For(
        [] {
            Session session = AnnaWithPatient();
            session.patientLoaded = false;
            return session;
        }(),
        45000.0);
    const RecoveryHeader ofNobody = RecoveryHeader::For(Session{}, 45000.0);
    EXPECT_TRUE(withoutPatient.patientNumber.Empty());
    EXPECT_TRUE(ofNobody.doctorLogin.Empty());

    struct Case {
        const char* name;
        Session session;
        bool withPatient;
        bool withoutPatient;
        bool ofNobody;
    };
    Session anna = AnnaWithPatient();
    Session annaWithoutPatient = anna;
    annaWithoutPatient.patientLoaded = false;
    Session otherPatient = anna;
    otherPatient.patient.dirNumber.Set("4");
    otherPatient.patient.birthNumber.Set("805555-1234");
    Session numberReused = anna;
    numberReused.patient.birthNumber.Set("805555-1234");
    Session bara = anna;
    bara.doctor.login.Set("bara");
    bara.doctor.directory.Set("1");
    Session baraInAnnasFolder = anna;
    baraInAnnasFolder.doctor.login.Set("bara");
    // A header belongs to a session only when the login, the doctor's directory and, if it has a
    // patient, both the patient's directory and birth number match. A patient-less header matches
    // only a session without a patient, and a header of nobody matches only a session of nobody.
    const Case cases[] = {
        {"Anna with the patient", anna, true, false, false},
        {"Anna without a patient", annaWithoutPatient, false, true, false},
        {"Anna with another patient", otherPatient, false, false, false},
        {"a new patient under the same number", numberReused, false, false, false},
        {"Bara", bara, false, false, false},
        {"Bara under Anna's number", baraInAnnasFolder, false, false, false},
        {"nobody logged in", Session{}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withPatient.BelongsTo(c.session), c.withPatient);
        EXPECT_EQ(withoutPatient.BelongsTo(c.session), c.withoutPatient);
        EXPECT_EQ(ofNobody.BelongsTo(c.session), c.ofNobody);
    }
}

TEST_F(RecoveryFileTest, EachRunIsKeptInItsDoctorsFolderOrInDataWithoutOne) {
    Session session = AnnaWithPatient();
    session.doctor.directory.Set("12");
    // A run's folder is data plus the doctor's directory. A directory such as ../1, which would
    // lead out of data, gives no folder, and then no path can be taken.
    EXPECT_EQ(RecoveryFile::FolderFor(session), "data/12");
    session.doctor.directory.Set("../1");
    EXPECT_FALSE(RecoveryFile::FolderFor(session));
    EXPECT_FALSE(RecoveryFile::TakeNewPath(session));
    EXPECT_EQ(RecoveryFile::FolderFor(Session{}), "data");
}

// The store knows a recovery file by its name alone: the earlier single
// name, or a number of its own; nothing else passes.
TEST_F(RecoveryFileTest, OnlyTheEarlierNameAndNumberedNamesAreRecoveryFiles) {
    // A name passes if it is obnova.per, or obnova followed by one to eight digits and .per, in
    // exactly this case. A ninth digit, a sign, a letter, a slash or any suffix fails.
    const std::pair<const char*, bool> names[] = {
        {"obnova.per", true},           {"obnova0.per", true},      {"obnova12345678.per", true},
        {"obnova123456789.per", false}, {"obnova-1.per", false},    {"obnova1a.per", false},
        {"obnova.per.a1B2c3", false},   {"obnova1.per.tmp", false}, {"Obnova1.per", false},
        {"xobnova1.per", false},        {"obnova/1.per", false},    {"obnova.per1", false},
    };
    for (const auto& [name, isRecovery] : names) {
        EXPECT_EQ(RecoveryFile::IsName(name), isRecovery) << name;
    }
}

// Each run takes the lowest free number of its folder, and no name that is
// there, so no run ever writes over another's; the files of a folder are
// listed with the earlier name first and then by number, nothing else.
TEST_F(RecoveryFileTest, EachRunTakesANameOfItsOwnAndTheFolderListsThemInOrder) {
    ASSERT_TRUE(EnsureDirectory("data/0").HasValue());
    const Session anna = AnnaWithPatient();
    WriteWholeFile("data/0/obnova.per", "earlier");
    WriteWholeFile("data/0/obnova1.per", "taken");
    // obnova.per does not count as number 0, so 0 is free. The next call skips 0, which the first
    // call took and left in the folder, and 1, which already exists.
    EXPECT_EQ(RecoveryFile::TakeNewPath(anna), "data/0/obnova0.per");
    EXPECT_EQ(RecoveryFile::TakeNewPath(anna), "data/0/obnova2.per");
    std::filesystem::create_directory("data/0/obnova3.per");
    // A directory under the name still counts as taken, so 3 is passed over.
    EXPECT_EQ(RecoveryFile::TakeNewPath(anna), "data/0/obnova4.per");
    WriteWholeFile("data/0/obnova10.per", "ten");
    WriteWholeFile("data/0/obnova-5.per", "no recovery file");
    EXPECT_EQ(ReadWholeFile("data/0/obnova1.per"), "taken");
    EXPECT_EQ(ReadWholeFile("data/0/obnova.per"), "earlier");

    // Numbers sort by value, so 10 follows 4. obnova-5.per and the directory obnova3.per are left
    // out.
    EXPECT_EQ(RecoveryFile::PathsIn("data/0"),
              (std::vector<std::string>{"data/0/obnova.per", "data/0/obnova0.per",
                                        "data/0/obnova1.per", "data/0/obnova2.per",
                                        "data/0/obnova4.per", "data/0/obnova10.per"}));
    EXPECT_EQ(RecoveryFile::TakeNewPath(Session{}), "data/obnova0.per");
    ASSERT_TRUE(EnsureDirectory("data/7").HasValue());
    WriteWholeFile("data/7/obnova3.per", "bara");
    // The store's list holds 1 file in data, 6 in data/0 and 1 in data/7, with data's own file
    // first.
    const auto all = RecoveryFile::PathsInStore();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all.front(), "data/obnova0.per");
    EXPECT_EQ(all.back(), "data/7/obnova3.per");
}

// A full disk stops the file, never the run: what was written whole
// stays readable.
TEST_F(RecoveryFileTest, AFullDiskEndsTheFileAtItsLastWholeSample) {
    RecoveryRecorder recorder;
    {
        // The limit leaves room for 150 whole samples and 5 bytes of the 151st.
        const FileSizeLimit limit(headerSize + 150 * sampleSize + 5);
        ASSERT_TRUE(recorder.Start(path, Header()));
        for (std::uint16_t time = 0; time < 400; ++time) {
            recorder.Append(SampleAt(time));
        }
    }
    // Finish is called after the limit is gone, yet only the 150 whole samples are read back.
    recorder.Finish();
    const auto recovered = RecoveryFile::Read(path);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(SamplesOf(*recovered->curve).size(), 150u);
}

TEST_F(RecoveryFileTest, AStartReplacesTheFileThatWasThere) {
    Record(300, Header());
    // The second run, of nobody and with 5 samples, starts on the same path and must leave none of
    // the first run's 300.
    Record(5, RecoveryHeader::For(Session{}, 45001.0));
    const auto recovered = RecoveryFile::Read(path);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->header.recorded, 45001.0);
    EXPECT_TRUE(recovered->header.doctorLogin.Empty());
    EXPECT_EQ(SamplesOf(*recovered->curve).size(), 5u);
}

TEST_F(RecoveryFileTest, KeepWritesTheWholeRunAndDiscardRemovesIt) {
    ASSERT_TRUE(EnsureDirectory("data/0").HasValue());
    const Session session = AnnaWithPatient();
    PressureCurve curve(45002.5);
    for (std::uint16_t time = 0; time < 42; ++time) {
        const SampleWords s = SampleAt(time);
        // PressureCurve::Append takes the time word first and then the other five words in order.
        curve.Append(s[5], s[0], s[1], s[2], s[3], s[4]);
    }
    // Keep stores the whole curve at once under the first free numbered name in the doctor's
    // folder, data/0.
    const std::optional<std::string> kept = RecoveryFile::Keep(session, curve);
    EXPECT_EQ(kept, "data/0/obnova0.per");
    ASSERT_TRUE(kept);
    const auto recovered = RecoveryFile::Read(*kept);
    ASSERT_TRUE(recovered);
    EXPECT_TRUE(recovered->header.BelongsTo(session));
    EXPECT_EQ(recovered->header.recorded, 45002.5);
    EXPECT_EQ(SamplesOf(*recovered->curve), SamplesOf(curve));

    RecoveryFile::Discard(*kept);
    EXPECT_FALSE(FileSystem::Exists("data/0/obnova0.per"));
    // Discarding an empty path must return normally.
    RecoveryFile::Discard(std::string());
}

} // namespace
