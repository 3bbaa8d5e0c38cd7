/*
 * Decides at a login whether to remind about a backup, using two stored moments (the last backup
 * and the last reminder) and the clock given at construction. A backup or a reminder less than a
 * week old keeps it quiet. If neither moment was ever noted, the first call only notes a reminder
 * moment and shows nothing, so the first reminder comes a week later.
 */
#include "BackupReminder.h"

#include "maintenance/BackupTimes.h"
#include "model/CzechDateTime.h"
#include "model/MessageService.h"

namespace {

constexpr qint64 week = 7 * 24 * 60 * 60;

bool IsRecent(const std::optional<QDateTime>& moment, const QDateTime& now) {
    // A missing moment is never recent. A moment in the future gives a negative span, so it counts
    // as recent.
    return moment && moment->secsTo(now) < week;
}

} // namespace

QString LastBackupText(const std::optional<QDateTime>& lastBackup) {
    if (!lastBackup) {
        return QStringLiteral("Záloha dat dosud nebyla provedena.");
    }
    const QDateTime local = lastBackup->toLocalTime();
    return QStringLiteral("Poslední záloha dat: %1 %2")
        .arg(CzechShortDate(local.date()), local.time().toString(QStringLiteral("hh:mm")));
}

ReminderStep NextReminderStep(const std::optional<QDateTime>& lastBackup,
                              const std::optional<QDateTime>& lastReminder, const QDateTime& now) {
    // For example, a backup ten days old and a reminder three days old give None; four days later
    // the reminder is a week old and the result is Remind.
    if (IsRecent(lastBackup, now) || IsRecent(lastReminder, now)) {
        return ReminderStep::None;
    }
    if (!lastBackup && !lastReminder) {
        return ReminderStep::StartCounting;
    }
    return ReminderStep::Remind;
}

BackupReminder::BackupReminder(Clock clock) : now(std::move(clock)) {}

QString BackupReminder::LastBackupLine() const {
    return LastBackupText(ReadMoment(lastBackupFile));
}

void BackupReminder::RemindIfDue() const {
    const QDateTime moment = now();
    const ReminderStep step =
        NextReminderStep(ReadMoment(lastBackupFile), ReadMoment(lastReminderFile), moment);
    if (step == ReminderStep::None) {
        return;
    }
    // A moment that cannot be noted leaves the reminder due, so that it
    // comes again at the next login instead of a week later; the reminder
    // itself is not held back for it.
    static_cast<void>(WriteMoment(lastReminderFile, moment));
    if (step == ReminderStep::Remind) {
        ShowInformation(QStringLiteral("Data programu nebyla zálohována déle než 7 dní. "
                                       "Zálohujte je prosím tlačítkem „Správa dat“."),
                        QStringLiteral("Záloha dat"));
    }
}
