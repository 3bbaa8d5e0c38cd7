#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the login page says of backups: when the last one was made, and,
// once a week while none has been made for seven days, a reminder. The
// week of the first reminder counts from the first time the program finds
// neither a backup nor a reminder, so that a new data folder is not
// reminded of at once.

// "Poslední záloha dat: 16.12.2026 02:30" in local time, or that none was
// made.
QString LastBackupText(const std::optional<QDateTime>& lastBackup);

enum class ReminderStep {
    None,          // a backup or a reminder is less than a week old
    StartCounting, // neither was ever made: the week starts now
    Remind,
};

// What to do now, given the last backup and the last reminder. A moment
// later than now (the clock was put back) counts as recent.
ReminderStep NextReminderStep(const std::optional<QDateTime>& lastBackup,
                              const std::optional<QDateTime>& lastReminder, const QDateTime& now);

// The same, on the moments kept in data/, reading the clock it is given.
class BackupReminder {
public:
    using Clock = std::function<QDateTime()>;

    explicit BackupReminder(Clock clock = &QDateTime::currentDateTimeUtc);

    QString LastBackupLine() const;

    // Shows the reminder when it is due and notes that it was shown; a
    // reminder that cannot be noted may come again at the next chance.
    void RemindIfDue() const;

private:
    Clock now;
};
