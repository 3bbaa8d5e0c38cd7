/*
 * Tests the kept calibration file and the offer built from it. A calibration is five channel
 * offsets, the time it was taken and a port name. Writing it stores an exact byte layout that
 * ExpectedBytes rebuilds, and reading it gives no calibration for a missing file and a
 * DatabaseAccess failure for any damaged one. Values that the layout cannot hold are refused on
 * write, and the old file is kept. CalibrationOffer is checked as a pure function of the kept
 * calibration, the run's port and the current time.
 */
#include "store/KeptCalibration.h"
#include "OutcomeCodes.h"
#include "StoredMeasurements.h"
#include "store/CalibrationOffer.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using CodeList = std::vector<ErrorCode>;
using KeptCalibration::Calibration;

// 16 December 2026, 14:05:30 local time.
QDateTime TakenAt() {
    // Built in local time and then turned to UTC, so the question text below must convert back to
    // local time to show 14:05.
    return QDateTime(QDate(2026, 12, 16), QTime(14, 5, 30)).toUTC();
}

const Calibration calibration{{12, 0, 255, 7, 131}, TakenAt(), "COM1"};

std::string ExpectedBytes(const Calibration& kept) {
    // A 4-byte mark and a 2-byte version 1, then each offset as 4 little-endian bytes. Only the
    // low byte can be non-zero, which matches the accepted range 0..255.
    std::string bytes("VKAL\x01\x00", 6);
    for (const std::int32_t offset : kept.offsets) {
        bytes += std::string{char(offset), 0, 0, 0};
    }
    auto seconds = std::uint64_t(kept.takenAt.toSecsSinceEpoch());
    // Seconds since the epoch as 8 little-endian bytes. For "COM1", the file is 6 + 20 + 8 + 1 + 4
    // = 39 bytes, and the port's length byte sits at offset 34.
    for (int i = 0; i < 8; ++i, seconds >>= 8) {
        bytes.push_back(char(seconds & 0xFF));
    }
    // One length byte followed by the port name's bytes, with no terminator.
    return bytes + char(kept.portName.size()) + kept.portName;
}

class KeptCalibrationTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    Result<std::optional<Calibration>> Read() const {
        return KeptCalibration::Read(state.session.doctor);
    }

    // The file lives in the directory of the fixture's doctor.
    const std::string file = "data/0/kalibrace.per";
};

TEST_F(KeptCalibrationTest, IsKeptOwnerOnlyInTheDoctorsFolderAndReadBackByANewRead) {
    // A missing file is not an error: there is a value, it holds no calibration, and there are no
    // failures.
    const Result<std::optional<Calibration>> none = Read();
    ASSERT_TRUE(none.HasValue());
    EXPECT_FALSE(none.Value().has_value());
    EXPECT_TRUE(none.Failures().Succeeded());

    ASSERT_TRUE(KeptCalibration::Write(state.session.doctor, calibration).Succeeded());
    EXPECT_EQ(ReadWholeFile(file), ExpectedBytes(calibration));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const Result<std::optional<Calibration>> read = Read();
    ASSERT_TRUE(read.HasValue() && read.Value().has_value());
    EXPECT_EQ(*read.Value(), calibration);
    EXPECT_TRUE(read.Failures().Succeeded());
}

TEST_F(KeptCalibrationTest, ADamagedOrTruncatedFileIsReportedAndGivesNoCalibration) {
    ASSERT_TRUE(KeptCalibration::Write(state.session.doctor, calibration).Succeeded());
    const std::string whole = ReadWholeFile(file);
    std::vector<std::string> damaged;
    // Every proper prefix of the file, from empty up to one byte short, must be refused.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        damaged.push_back(whole.substr(0, length));
    }
    const auto with = [&](std::size_t at, std::string bytes) {
        std::string changed = whole;
        return changed.replace(at, bytes.size(), bytes);
    };
    damaged.push_back(whole + "1");                                 // a byte too many
    damaged.push_back(with(0, "VKAM"));                             // another file's mark
    damaged.push_back(with(4, std::string("\x02\x00", 2)));         // a later version
    // The first offset field (bytes 6..9) set to 256 in little-endian order.
    damaged.push_back(with(6, std::string("\x00\x01\x00\x00", 4))); // offset 256
    // The second offset field (bytes 10..13) read as -1.
    damaged.push_back(with(10, "\xFF\xFF\xFF\xFF"));                // offset -1
    damaged.push_back(with(34, "\x03"));                            // the port's length
    // An eight-character port name is refused when read, just as it is when written.
    damaged.push_back(ExpectedBytes({calibration.offsets, TakenAt(), "COM12345"})); // too long
    for (const std::string& bytes : damaged) {
        WriteWholeFile(file, bytes);
        const Result<std::optional<Calibration>> read = Read();
        EXPECT_FALSE(read.HasValue()) << testing::PrintToString(bytes);
        EXPECT_EQ(Codes(read.Failures()), CodeList{ErrorCode::DatabaseAccess})
            << testing::PrintToString(bytes);
    }
    // Damage is reported only through the returned failures; nothing reaches rec.service.shown.
    EXPECT_EQ(rec.service.shown.size(), 0u);
}

TEST_F(KeptCalibrationTest, WhatCannotBeStoredIsRefusedAndTheFileKeepsWhatItHeld) {
    ASSERT_TRUE(KeptCalibration::Write(state.session.doctor, calibration).Succeeded());
    // In order: an offset above 255, a negative offset, a null time, and a port name too long for
    // the layout.
    for (const Calibration& unstorable : {Calibration{{0, 0, 256, 0, 0}, TakenAt(), "COM1"},
                                          Calibration{{0, -1, 0, 0, 0}, TakenAt(), "COM1"},
                                          Calibration{{1, 0, 0, 0, 0}, QDateTime(), "COM1"},
                                          Calibration{{1, 0, 0, 0, 0}, TakenAt(), "COM12345"}}) {
        EXPECT_EQ(Codes(KeptCalibration::Write(state.session.doctor, unstorable)),
                  CodeList{ErrorCode::CannotWriteToDisk});
    }
    // Each refused write must leave the previously written bytes unchanged.
    EXPECT_EQ(ReadWholeFile(file), ExpectedBytes(calibration));
}

TEST(CalibrationOfferTest, OnlyACalibrationOfTheLastDayOnTheRunsPortIsOffered) {
    const QDateTime now = TakenAt();
    constexpr qint64 hour = 60 * 60;
    struct Case {
        const char* what;
        std::array<std::int32_t, 5> offsets;
        qint64 secondsAgo;
        std::string port;
        bool offered;
    };
    const std::array<std::int32_t, 5> offsets{12, 0, 255, 7, 131};
    // Offered only when taken within the last 24 hours, the full day included, and not in the
    // future, on the run's own port, with at least one non-zero offset. A negative secondsAgo
    // places the calibration in the future.
    const std::vector<Case> cases = {
        {"taken just now", offsets, 0, "COM1", true},
        {"an hour ago", offsets, hour, "COM1", true},
        {"exactly a day ago", offsets, 24 * hour, "COM1", true},
        {"a day and a second ago", offsets, 24 * hour + 1, "COM1", false},
        {"a week ago", offsets, 7 * 24 * hour, "COM1", false},
        {"a second in the future", offsets, -1, "COM1", false},
        {"a day in the future", offsets, -24 * hour, "COM1", false},
        {"on another port", offsets, hour, "COM2", false},
        {"with no port chosen now", offsets, hour,
         "\x9E\xE1"
         "dn\xFD",
         false},
        {"cleared", {0, 0, 0, 0, 0}, hour, "COM1", false},
        {"one channel only", {0, 0, 0, 0, 3}, hour, "COM1", true},
    };
    for (const Case& c : cases) {
        // The kept port is always COM1, so c.port alone decides the port match.
        const Calibration kept{c.offsets, now.addSecs(-c.secondsAgo), "COM1"};
        EXPECT_EQ(CalibrationOffer::IsOffered(kept, c.port, now), c.offered) << c.what;
    }
}

TEST(CalibrationOfferTest, AsksWithTheLocalDateTimeAndPort) {
    EXPECT_EQ(CalibrationOffer::Question(calibration),
              QStringLiteral("Kalibrace z 16.12.2026 14:05, port COM1. Použít?"));
    // A morning time checks that the day keeps its leading zero while the hour does not
    // (05.03.2026 9:05).
    const QDateTime morning = QDateTime(QDate(2026, 3, 5), QTime(9, 5)).toUTC();
    EXPECT_EQ(CalibrationOffer::Question({calibration.offsets, morning, "COM3"}),
              QStringLiteral("Kalibrace z 05.03.2026 9:05, port COM3. Použít?"));
}

} // namespace
