/*
 * Tests the audit log viewer against a real log in a temporary working directory. Entries are
 * appended through AuditLog before the dialog is built, because the dialog reads the log when it
 * is constructed. Its rows are compared with each entry's own Line(), newest first, as the doctor
 * filter and the start day are set and cleared. A directory standing where the log file should be
 * checks the message shown for a log that cannot be read.
 */
#include "datamanagement/AuditLogDialog.h"

#include "TempWorkDir.h"
#include "store/FilePrimitives.h"

#include <QLabel>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds an entry whose doctor field is the given name, at half past nine on the given day, in a
// zone one hour ahead of UTC, so the day filter sees a known calendar date.
AuditEntry At(int day, const char* who, AuditAction action, const char* doctor) {
    AuditEntry entry = NewAuditEntry(QString::fromLatin1(who), action,
                                     {{QStringLiteral("doctor"), QString::fromLatin1(doctor)}});
    entry.time = QDateTime(QDate(2026, 12, day), QTime(9, 30), QTimeZone(3600));
    return entry;
}

std::vector<QString> Shown(const AuditLogDialog& dialog) {
    std::vector<QString> lines;
    for (int row = 0; row < dialog.ShownRows(); ++row) {
        lines.push_back(dialog.ShownLine(row));
    }
    return lines;
}

TEST(AuditLogDialog, ShowsTheNewestFirstFilteredByDoctorAndDay) {
    TempWorkDir dir;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    const std::vector<AuditEntry> entries = {
        At(1, "novak", AuditAction::Login, "novak"),
        At(2, "admin", AuditAction::DoctorPasswordReset, "svoboda"),
        At(3, "svoboda", AuditAction::Login, "svoboda"),
    };
    for (const AuditEntry& entry : entries) {
        ASSERT_TRUE(AuditLog().Append(entry));
    }
    AuditLogDialog dialog;
    EXPECT_EQ(Shown(dialog),
              (std::vector<QString>{entries[2].Line(), entries[1].Line(), entries[0].Line()}));
    dialog.SetDoctorFilter(QStringLiteral("svoboda"));
    EXPECT_EQ(Shown(dialog), (std::vector<QString>{entries[2].Line(), entries[1].Line()}));
    dialog.SetSince(QDate(2026, 12, 3));
    EXPECT_EQ(Shown(dialog), (std::vector<QString>{entries[2].Line()}));
    dialog.SetDoctorFilter(QString());
    dialog.SetSince(std::nullopt);
    EXPECT_EQ(dialog.ShownRows(), 3);
}

TEST(AuditLogDialog, SaysWhenTheLogCannotBeRead) {
    TempWorkDir dir;
    // A directory in place of the log file makes reading fail, so the dialog shows no rows and one
    // of its labels names the unreadable file.
    std::filesystem::create_directories("data/audit.log");
    AuditLogDialog dialog;
    EXPECT_EQ(dialog.ShownRows(), 0);
    bool told = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        told =
            told || label->text() == QStringLiteral("Deník činností data/audit.log nelze přečíst.");
    }
    EXPECT_TRUE(told);
}

} // namespace
