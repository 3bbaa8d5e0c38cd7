/*
 * Tests the weekly backup reminder in three layers: the text and step decisions as plain
 * functions, the reminder object driven by an injected clock over a run of days, and the stored
 * moments it reads and writes. The reminder reads the last backup and last reminder moments from
 * files under data, asks NextReminderStep whether to show a message, and records when it did. Here
 * the test writes the backup moment itself to stand for a backup being made. Times are measured
 * from a fixed UTC noon, so day offsets give exact seconds.
 */
#include "datamanagement/BackupReminder.h"
#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "maintenance/BackupTimes.h"
#include "store/FilePrimitives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Seconds in one day, 86400; fractional day offsets are multiplied by it and truncated to whole
// seconds.
constexpr qint64 day = 24 * 60 * 60;
const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);

QDateTime DaysBefore(double days) {
    return noon.addSecs(-qint64(days * double(day)));
}

TEST(LastBackupText, SaysWhenInLocalTimeOrThatNoneWasMade) {
    EXPECT_EQ(LastBackupText(std::nullopt), QStringLiteral("Záloha dat dosud nebyla provedena."));
    // A local wall-clock time sent in as UTC must come back as the same local day and time, so the
    // text is formatted in local time, not in UTC.
    const QDateTime local(QDate(2026, 3, 5), QTime(2, 30));
    EXPECT_EQ(LastBackupText(local.toUTC()),
              QStringLiteral("Poslední záloha dat: 05.03.2026 02:30"));
}

TEST(NextReminderStep, RemindsOnlyWhenBothTheBackupAndTheReminderAreAWeekOld) {
    struct Case {
        const char* what;
        std::optional<QDateTime> lastBackup;
        std::optional<QDateTime> lastReminder;
        ReminderStep expected;
    };
    // A reminder is due only when each moment that exists is at least seven days before now, the
    // seventh day itself included; with neither moment known, counting starts, and a moment later
    // than now never reminds.
    const std::vector<Case> cases = {
        {"never either", std::nullopt, std::nullopt, ReminderStep::StartCounting},
        {"backup yesterday", DaysBefore(1), std::nullopt, ReminderStep::None},
        {"backup a second short of a week", DaysBefore(7).addSecs(1), std::nullopt,
         ReminderStep::None},
        {"backup a week ago", DaysBefore(7), std::nullopt, ReminderStep::Remind},
        {"counting since six days", std::nullopt, DaysBefore(6), ReminderStep::None},
        {"counting since a week", std::nullopt, DaysBefore(7), ReminderStep::Remind},
        {"old backup, recent reminder", DaysBefore(30), DaysBefore(3), ReminderStep::None},
        {"old backup, old reminder", DaysBefore(30), DaysBefore(8), ReminderStep::Remind},
        {"recent backup, old reminder", DaysBefore(2), DaysBefore(20), ReminderStep::None},
        {"backup after now: the clock was put back", noon.addSecs(day), std::nullopt,
         ReminderStep::None},
        {"reminder after now", std::nullopt, noon.addSecs(2 * day), ReminderStep::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextReminderStep(c.lastBackup, c.lastReminder, noon), c.expected) << c.what;
    }
}

TEST(BackupReminder, RemindsOnceAWeekUntilABackupIsMade) {
    TempWorkDir dir;
    MessageRecorder rec;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    QDateTime now = noon;
    // The lambda captures now by reference, so changing now in the loop moves the reminder's clock
    // without rebuilding it.
    const BackupReminder reminder([&now] { return now; });
    const Message expected{QStringLiteral("Data programu nebyla zálohována déle než 7 dní. "
                                          "Zálohujte je prosím tlačítkem „Správa dat“."),
                           QStringLiteral("Záloha dat"), MessageIcon::Information,
                           MessageButtons::Ok, MessageAnswer::Ok};

    struct Step {
        double day;
        bool reminded;
    };
    // A new folder starts the week; a backup on day 15 puts the next
    // reminder a week after it.
    const std::vector<Step> steps = {{0, false},    {6.9, false}, {7, true},   {7.1, false},
                                     {13.9, false}, {14, true},   {14, false}, {21, false},
                                     {22, true},    {22.5, false}};
    // Running total of expected reminders, compared after each step so that a missed or extra
    // reminder is reported at its own day.
    std::size_t reminders = 0;
    for (const Step& step : steps) {
        now = noon.addSecs(qint64(step.day * double(day)));
        // The backup is written only when the loop reaches day 21 but is dated day 15, so the call
        // on day 21 sees a six-day-old backup and stays silent, and day 22 is the first due day
        // again.
        if (step.day == 21) {
            ASSERT_TRUE(WriteMoment(lastBackupFile, noon.addSecs(15 * day)));
        }
        reminder.RemindIfDue();
        reminders += step.reminded ? 1 : 0;
        ASSERT_EQ(rec.service.shown.size(), reminders) << "day " << step.day;
    }
    for (const Message& shown : rec.service.shown) {
        EXPECT_EQ(shown.text, expected.text);
        EXPECT_EQ(shown.title, expected.title);
        EXPECT_EQ(shown.icon, expected.icon);
    }
    EXPECT_EQ(ReadMoment(lastReminderFile), noon.addSecs(22 * day));
    EXPECT_EQ(reminder.LastBackupLine(), LastBackupText(noon.addSecs(15 * day)));
    // Both files are the owner's only.
    for (const char* file : {"data/zaloha.per", "data/pripominka.per"}) {
        // Only the permission bits are compared: owner read and write set, all group and other
        // bits clear.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    }
}

TEST(BackupTimes, AFileThatHoldsNoMomentIsNone) {
    TempWorkDir dir;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    // Empty text, a word, an overlong run of digits and a month out of range must all read as no
    // moment rather than as an error.
    for (const std::string& text : {std::string(), std::string("vcera"), std::string(200, '1'),
                                    std::string("2026-13-01T00:00:00Z")}) {
        WriteWholeFile(lastBackupFile, text);
        EXPECT_EQ(ReadMoment(lastBackupFile), std::nullopt) << text;
    }
    EXPECT_EQ(ReadMoment("data/chybi.per"), std::nullopt);
    ASSERT_TRUE(WriteMoment(lastBackupFile, noon));
    // A written moment is stored as ISO 8601 text in UTC with a trailing newline, and it reads
    // back equal.
    EXPECT_EQ(ReadWholeFile(lastBackupFile), "2026-12-16T12:00:00Z\n");
    EXPECT_EQ(ReadMoment(lastBackupFile), noon);
}

} // namespace
