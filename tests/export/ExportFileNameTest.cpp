/*
 * Tests two pieces of the export dialog's naming: ExportFileName, which builds a file name from
 * the patient's surname, the start date and time, the measurement number and a suffix, and
 * ExportFolder, which picks the folder to offer. The name cases show surnames reduced to ASCII,
 * runs of unsafe characters turned into one hyphen with none left at the ends, and "Vaskolin" used
 * when nothing of the surname remains. The folder test points HOME at a temporary folder so that
 * the Qt standard paths and the XDG user-dirs file are the test's own, and restores both variables
 * at the end.
 */
#include "export/ExportFileName.h"
#include "TempWorkDir.h"
#include "export/ExportFolder.h"
#include "export/ExportedMeasurement.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Only surname, start and number are set; every other field keeps its default.
ExportedMeasurement Stored(const QString& surname, const QDateTime& start, const QString& number) {
    ExportedMeasurement measurement;
    measurement.patient.surname.SetText(surname);
    measurement.start = start;
    measurement.number = number;
    return measurement;
}

TEST(ExportFileName, SurnameDateTimeAndNumber) {
    const QDateTime start(QDate(2026, 12, 16), QTime(22, 48));
    struct Case {
        QString surname;
        QDateTime start;
        QString number;
        QString suffix;
        QString name;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Dvořáková"), start, "1", "edf", "Dvorakova_2026-12-16_2248_1.edf"},
        {QStringLiteral("Dvořáková"), start, "1", "csv", "Dvorakova_2026-12-16_2248_1.csv"},
        {QStringLiteral("Šťastný Ůžěň"), QDateTime(QDate(2003, 3, 5), QTime(7, 5)), "12345678",
         "csv", "Stastny-Uzen_2003-03-05_0705_12345678.csv"},
        // Nothing in a surname makes a folder, a hidden file or "..".
        {QStringLiteral("../../etc/passwd"), start, "2", "edf", "etc-passwd_2026-12-16_2248_2.edf"},
        {QStringLiteral("Novák/Nová"), start, "3", "edf", "Novak-Nova_2026-12-16_2248_3.edf"},
        {QStringLiteral(".skrytý"), start, "4", "edf", "skryty_2026-12-16_2248_4.edf"},
        {QStringLiteral("O'Brien  \\ *?:"), start, "5", "edf", "O-Brien_2026-12-16_2248_5.edf"},
        {QStringLiteral("příjmení"), start, "6", "edf", "prijmeni_2026-12-16_2248_6.edf"},
        // Without a surname, start or number, what is known.
        {QStringLiteral("/"), start, "7", "edf", "Vaskolin_2026-12-16_2248_7.edf"},
        {QString(), QDateTime(), "../8", "csv", "Vaskolin_8.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surname.toStdString());
        const QString name = ExportFileName(Stored(c.surname, c.start, c.number), c.suffix);
        EXPECT_EQ(name, c.name);
        // Beyond the exact name, no name may hold a slash or start with a dot.
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.startsWith(u'.'));
    }
}

// The documents folder when it exists, else the home folder; then the
// folder the user chose last.
TEST(ExportFolder, DocumentsThenHomeThenTheFolderChosenLast) {
    // The fake home sits in the temporary working directory, with an empty .config for the
    // user-dirs file.
    TempWorkDir work;
    const fs::path home = fs::current_path() / "home";
    fs::create_directories(home / ".config");
    // Both variables are saved for restoring at the end. XDG_CONFIG_HOME is unset, so the
    // user-dirs file is looked for under the fake $HOME/.config.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    qunsetenv("XDG_CONFIG_HOME");
    const QString homePath = QString::fromStdString(home.string());

    // Names Dokumenty under $HOME as the documents folder, though it does not exist yet.
    WriteWholeFile(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    // One object serves every step. Offer checks again on each call, so creating Dokumenty changes
    // the next answer.
    ExportFolder folder;
    // The documents folder named but missing: the home folder.
    EXPECT_EQ(folder.Offer(QStringLiteral("a.edf")), homePath + QStringLiteral("/a.edf"));
    fs::create_directory(home / "Dokumenty");
    EXPECT_EQ(folder.Offer(QStringLiteral("a.edf")), homePath + QStringLiteral("/Dokumenty/a.edf"));

    // Remember takes a whole file path and keeps its folder, /media/usb. That folder need not
    // exist to be offered.
    folder.Remember(QStringLiteral("/media/usb/zprava.csv"));
    EXPECT_EQ(folder.Offer(QStringLiteral("b.csv")), QStringLiteral("/media/usb/b.csv"));
    // A cancelled dialog changes nothing.
    folder.Remember(QString());
    EXPECT_EQ(folder.Offer(QStringLiteral("b.csv")), QStringLiteral("/media/usb/b.csv"));

    // Restores the environment for the tests that follow.
    qputenv("HOME", oldHome);
    if (!oldConfig.isEmpty()) {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

} // namespace
