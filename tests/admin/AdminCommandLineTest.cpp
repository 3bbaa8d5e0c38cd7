/*
 * Tests how vaskolin-admin reads its command line and where its backups go. It covers help and
 * version for each command, and wrong use as exit code WrongUse with one message line and a help
 * hint. It covers option values after an equals sign and operands after a double dash, backup
 * folders made with owner-only modes, and destinations that cannot be written. It also covers
 * --keep's deletion of older archives. The fixture saves the doctor novak into a fresh data
 * folder; Run comes from AdminRunTest and returns the exit code, with the output in out and err.
 */
#include "AdminRunTest.h"
#include "PermissionChecks.h"
#include "StoreChecks.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A data folder with one doctor in the program's home, and vaskolin-admin's
// command line read on it.
class AdminCommandLineTest : public AdminRunTest {
protected:
    AdminCommandLineTest() {
        fs::create_directory("data");
        UserRecord doctor;
        doctor.login.Set("novak");
        EXPECT_TRUE(Succeeded(SaveUser(doctor)));
    }

    static QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }

    // The names of the files in a folder.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted because directory_iterator gives its entries in no set order.
        std::sort(names.begin(), names.end());
        return names;
    }

    static unsigned ModeOf(const fs::path& path) {
        // Masked to the nine permission bits, so a mode compares exactly with values such as 0700.
        return unsigned(fs::status(path).permissions() & fs::perms::all);
    }

    static bool IsArchiveName(const std::string& name) {
        // An archive name a backup makes in a folder: vaskolin-, a date, an underscore, six time
        // digits and .tar.zst. Static, so the pattern is compiled once.
        static const QRegularExpression form(
            QStringLiteral("^vaskolin-\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.tar\\.zst$"));
        return form.match(QString::fromStdString(name)).hasMatch();
    }
};

// The hint line of a wrong-use message. For the top level, with an empty command, it reads "Více
// informací: vaskolin-admin --help".
std::string Hint(const std::string& command) {
    return "Více informací: vaskolin-admin " + (command.empty() ? "" : command + " ") + "--help\n";
}

TEST_F(AdminCommandLineTest, HelpAndVersionOfEveryCommandGoToStandardOutput) {
    // The empty string stands for the tool's top level, with no command word.
    for (const char* command :
         {"", "export", "backup", "restore", "check", "move-patient", "test-port"}) {
        SCOPED_TRACE(command);
        const QStringList before = *command ? QStringList{command} : QStringList{};
        EXPECT_EQ(Run(before + QStringList{"--help"}), Done);
        // rfind at position 0 checks that the help starts with Použití:.
        EXPECT_EQ(out.str().rfind("Použití:", 0), 0u) << out.str();
        EXPECT_NE(out.str().find(std::string("vaskolin-admin ") + command), std::string::npos);
        EXPECT_NE(out.str().find("Návratový kód: 0"), std::string::npos);
        EXPECT_EQ(err.str(), "");

        EXPECT_EQ(Run(before + QStringList{"--version"}), Done);
        // VASKOLIN_VERSION is joined to the literals, so the line holds exactly the built version.
        EXPECT_EQ(out.str(), "vaskolin-admin (Vaskolin) " VASKOLIN_VERSION "\n");
        EXPECT_EQ(err.str(), "");
    }
    // Help wins over what else the command line holds, and changes nothing.
    EXPECT_EQ(Run({"backup", "zaloha.tar.zst", "-h"}), Done);
    // Help given alongside a full backup command ends the run before any archive is written.
    EXPECT_FALSE(fs::exists("zaloha.tar.zst"));
}

TEST_F(AdminCommandLineTest, WrongUseIsExitCodeTwoWithOneLineAndAHint) {
    struct Case {
        QStringList arguments;
        std::string said; // the first line on standard error
        std::string command;
    };
    // Each case checks one rule. A repeated option is refused. An option given an =value it does
    // not take is refused. An option at the end, or followed by another option, lacks its value. A
    // count of 0 or a non-number for --keep is refused. A login must have 1 to 8 characters, and a
    // birth number needs its slash-less dash form.
    const std::vector<Case> cases = {
        {{"frob"}, "neznámý příkaz „frob“", ""},
        {{"--frob"}, "neznámá volba „--frob“", ""},
        {{"check", "--frob"}, "neznámá volba „--frob“", "check"},
        {{"check", "-x"}, "neznámá volba „-x“", "check"},
        {{"check", "--repair=yes"}, "volba --repair nemá hodnotu", "check"},
        {{"check", "--repair", "--repair"}, "volba --repair je uvedena dvakrát", "check"},
        // After "--" everything is an operand, "--help" as well.
        {{"check", "--", "--help"}, "nadbytečný argument „--help“", "check"},
        {{"backup"}, "chybí jméno souboru zálohy", "backup"},
        {{"backup", "a", "b"}, "nadbytečný argument „b“", "backup"},
        {{"backup", "a", "--data"}, "volbě --data chybí hodnota", "backup"},
        {{"backup", "--data", "--keep", "2", "a/"}, "volbě --data chybí hodnota", "backup"},
        {{"backup", "--keep", "0", "a/"},
         "--keep potřebuje počet záloh, celé číslo od 1",
         "backup"},
        {{"backup", "--keep=dva", "a/"}, "--keep potřebuje počet záloh, celé číslo od 1", "backup"},
        {{"restore", "--repair", "a"}, "neznámá volba „--repair“", "restore"},
        // An option never takes the next option as its value: no file
        // named "--doctor" is written.
        {{"export", "--csv", "--doctor", "novak", "--patient", "855215-1234"},
         "volbě --csv chybí hodnota",
         "export"},
        {{"export", "--csv=a.csv", "--patient", "855215-1234", "navíc"},
         "nadbytečný argument „navíc“",
         "export"},
        {{"move-patient", "--from", "novak", "--to", "svoboda"},
         "chybí volba --patient",
         "move-patient"},
        {{"move-patient", "--patient", "855215-1234", "--from", "novak"},
         "chybí volba --to",
         "move-patient"},
        {{"move-patient", "--patient", "8552151234", "--from", "novak", "--to", "svoboda"},
         "rodné číslo musí mít tvar 123456-7890 nebo 123456-789",
         "move-patient"},
        {{"move-patient", "--patient", "855215-1234", "--from", "novak", "--to", "novak"},
         "lékaři --from a --to musí být různí",
         "move-patient"},
        {{"move-patient", "--patient", "855215-1234", "--from", "", "--to", "novak"},
         "přihlašovací jméno má 1 až 8 znaků",
         "move-patient"},
        {{"test-port", "--", "-x"},
         "test-port potřebuje právě jeden port, COM1 až COM4",
         "test-port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(c.arguments), WrongUse);
        EXPECT_EQ(err.str(), "vaskolin-admin: " + c.said + "\n" + Hint(c.command));
        EXPECT_EQ(out.str(), "");
    }
    // No case left anything behind: the working folder still holds only data.
    EXPECT_EQ(Names("."), std::vector<std::string>{"data"});
}

TEST_F(AdminCommandLineTest, OptionValuesMayFollowAnEqualsSignAndOperandsADoubleDash) {
    // The absolute path of the fixture's data folder.
    const QString data = Text(work.Path() / "data");
    EXPECT_EQ(Run({"check", "--data=" + data}), Done) << err.str();
    EXPECT_EQ(Run({"check", "--data", data, "--repair"}), Done) << err.str();
    // A file whose name starts with a dash, after "--".
    EXPECT_EQ(Run({"backup", "--data=" + data, "--", "-x"}), Done) << err.str();
    // A backup file named -x is accepted after the double dash, and a restore from it reads it the
    // same way.
    EXPECT_TRUE(fs::is_regular_file("-x"));
    EXPECT_EQ(Run({"restore", "--", "-x"}), Done) << err.str();

    // A missing data folder is Failed, not WrongUse, and the message names the folder as given.
    EXPECT_EQ(Run({"check", "--data=" + Text(work.Path() / "missing/data")}), Failed);
    EXPECT_EQ(err.str(), "vaskolin-admin: datová složka " +
                             (work.Path() / "missing/data").string() + " neexistuje\n");
    EXPECT_EQ(Run({"restore", "nezaloha.tar.zst"}), Failed);
    // A missing archive fails with its absolute path, resolved from the working folder, although a
    // relative name was given.
    EXPECT_NE(err.str().find((work.Path() / "nezaloha.tar.zst").string()), std::string::npos)
        << err.str();
}

// A timer's backup on a new account: the folders it names are made, each
// new one its owner's alone, while those that were there keep their modes.
TEST_F(AdminCommandLineTest, ABackupMakesTheFoldersItIsGiven) {
    fs::create_directory("shared");
    // The existing folder is 0750, so the check below shows a backup leaves it as it was.
    fs::permissions("shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(Run({"backup", "shared/zalohy/noc/"}), Done) << err.str();
    EXPECT_EQ(ModeOf("shared"), 0750u);
    // The folders the backup made are 0700.
    EXPECT_EQ(ModeOf("shared/zalohy"), 0700u);
    EXPECT_EQ(ModeOf("shared/zalohy/noc"), 0700u);
    const std::vector<std::string> made = Names("shared/zalohy/noc");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(IsArchiveName(made.front())) << made.front();
    // The standard output names the archive that was made.
    EXPECT_NE(out.str().find(made.front()), std::string::npos) << out.str();

    // A folder that is there takes a new archive without a slash, and a
    // file named in a missing folder is written there.
    ASSERT_EQ(Run({"backup", "shared"}), Done) << err.str();
    // shared, an existing folder, takes an archive although it is named without a slash; it now
    // holds zalohy and that archive, 2 entries.
    EXPECT_EQ(Names("shared").size(), 2u);
    ASSERT_EQ(Run({"backup", "jinde/zaloha.tar.zst"}), Done) << err.str();
    EXPECT_TRUE(fs::is_regular_file("jinde/zaloha.tar.zst"));
    // The missing folder jinde was made, owner-only, to hold the named file.
    EXPECT_EQ(ModeOf("jinde"), 0700u);
    EXPECT_EQ(Run({"restore", "jinde/zaloha.tar.zst"}), Done) << err.str();
}

TEST_F(AdminCommandLineTest, ADestinationThatCannotBeWrittenFailsWithItsNameAndCause) {
    const PermissionChecks asAnyUser;
    WriteWholeFile("soubor", "");
    fs::create_directory("zamceno");
    // Readable and enterable but not writable, so nothing can be created inside.
    fs::permissions("zamceno", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string here = work.Path().string();
    EXPECT_EQ(Run({"backup", "zamceno/noc/"}), Failed);
    // The folder was given relatively, yet the message shows the absolute path and the system's
    // error text.
    EXPECT_EQ(err.str(), "vaskolin-admin: Složku pro zálohu nelze vytvořit: " + here +
                             "/zamceno/noc: Permission denied\n");
    EXPECT_EQ(Run({"backup", "--keep", "3", "soubor"}), Failed);
    // An existing file where a folder is wanted fails with Not a directory, with --keep given as
    // well.
    EXPECT_EQ(err.str(), "vaskolin-admin: Složku pro zálohu nelze vytvořit: " + here +
                             "/soubor: Not a directory\n");
    EXPECT_EQ(Run({"backup", "soubor/noc/"}), Failed);
    EXPECT_EQ(err.str(), "vaskolin-admin: Složku pro zálohu nelze vytvořit: " + here +
                             "/soubor/noc: Not a directory\n");
    // The folder is there but takes no file.
    EXPECT_EQ(Run({"backup", "zamceno/"}), Failed);
    // The message names the archive path it tried inside the folder; the folder stays empty and
    // nothing is printed.
    EXPECT_NE(err.str().find(here + "/zamceno/vaskolin-"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::is_empty("zamceno"));
    EXPECT_EQ(out.str(), "");
    // Write access is given back to the folder.
    fs::permissions("zamceno", fs::perms::owner_all);
}

// --keep deletes the program's older archives in the folder and nothing
// else: not a name of another form, a folder or a link, and never the
// archive just made, even where a clock set back named another one later.
TEST_F(AdminCommandLineTest, KeepLeavesTheNewestArchivesAndEveryOtherFile) {
    fs::create_directory("zalohy");
    // Four 2020 archives and one dated 2099, whose name sorts after any archive made today.
    const std::vector<std::string> older = {
        "vaskolin-2020-01-01_023000.tar.zst", "vaskolin-2020-01-02_023000.tar.zst",
        "vaskolin-2020-01-03_023000.tar.zst", "vaskolin-2020-01-04_023000.tar.zst"};
    const std::string later = "vaskolin-2099-01-01_023000.tar.zst";
    const std::vector<std::string> others = {"vaskolin-2020-01-01.tar.zst", "poznamky.txt",
                                             "vaskolin-2020-01-01_023000.tar.zst.kopie"};
    for (const std::string& name : older) {
        WriteWholeFile("zalohy/" + name, "old");
    }
    WriteWholeFile("zalohy/" + later, "later");
    for (const std::string& name : others) {
        WriteWholeFile("zalohy/" + name, "other");
    }
    // A folder and a link whose names match the archive form; --keep must leave both.
    fs::create_directory("zalohy/vaskolin-2019-01-01_023000.tar.zst");
    fs::create_symlink("poznamky.txt", "zalohy/vaskolin-2018-01-01_023000.tar.zst");

    // Of the new archive and the five regular archives, three stay: the new one, the 2099 one and
    // 2020-01-04. The three older 2020 archives are deleted.
    ASSERT_EQ(Run({"backup", "--keep=3", "zalohy"}), Done) << err.str();
    std::vector<std::string> expected = others;
    expected.push_back("vaskolin-2019-01-01_023000.tar.zst");
    expected.push_back("vaskolin-2018-01-01_023000.tar.zst");
    expected.push_back(older.back());
    expected.push_back(later);
    std::string made;
    for (const std::string& name : Names("zalohy")) {
        // The new archive's name holds the current time, so it is found as the only archive-named
        // entry not already expected.
        if (IsArchiveName(name) &&
            std::find(expected.begin(), expected.end(), name) == expected.end()) {
            made = name;
        }
    }
    ASSERT_FALSE(made.empty());
    expected.push_back(made);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names("zalohy"), expected);
    // The first three older archives, that is all but older.back(), are each reported as "Smazána
    // starší záloha:" with their full path.
    for (std::size_t i = 0; i + 1 < older.size(); ++i) {
        EXPECT_NE(out.str().find("Smazána starší záloha: " + (work.Path() / "zalohy").string() +
                                 "/" + older[i] + "\n"),
                  std::string::npos)
            << out.str();
    }

    // One kept: of the program's archives only the one just made stays.
    ASSERT_EQ(Run({"backup", "--keep", "1", "zalohy/"}), Done) << err.str();
    // With --keep 1, only the archive just made stays, although the 2099 name sorts after it.
    int archives = 0;
    for (const auto& entry : fs::directory_iterator("zalohy")) {
        // is_regular_file follows links, and the link points to a regular file, so links are
        // excluded explicitly; the folder fails is_regular_file.
        archives += entry.is_regular_file() && !entry.is_symlink() &&
                    IsArchiveName(entry.path().filename().string());
    }
    EXPECT_EQ(archives, 1);
    EXPECT_FALSE(fs::exists(fs::path("zalohy") / later));
    // The three other files, the folder, the link and the new archive make 6 entries.
    EXPECT_EQ(Names("zalohy").size(), others.size() + 3);
    EXPECT_TRUE(fs::is_directory("zalohy/vaskolin-2019-01-01_023000.tar.zst"));
    EXPECT_TRUE(fs::is_symlink("zalohy/vaskolin-2018-01-01_023000.tar.zst"));
}

} // namespace
