/*
 * Tests the audit log through the vaskolin-admin tool. The fixture registers two doctors and one
 * patient, and each test runs tool commands with AdminRunTest's Run and compares the log's lines
 * with their leading time cut off. One test follows a move, backup, repair and restore, and checks
 * the lines in the restored folder and in the folder put aside. Another checks the audit command's
 * filters and that it prints the stored lines unchanged. The last checks its wrong options and an
 * unreadable log.
 */
#include "AdminRunTest.h"
#include "StoreChecks.h"
#include "model/Session.h"
#include "store/AuditLog.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The log's lines without their times: who, action and fields.
std::vector<std::string> Untimed(const std::string& printed) {
    std::vector<std::string> lines;
    std::istringstream stream(printed);
    for (std::string line; std::getline(stream, line);) {
        // Everything up to and including the first tab is dropped. For a line without a tab, find
        // gives npos and npos + 1 wraps to 0, so the whole line stays.
        lines.push_back(line.substr(line.find('\t') + 1));
    }
    return lines;
}

std::vector<std::string> UntimedLog(const std::string& folder) {
    std::vector<std::string> lines;
    // A log that cannot be read becomes an empty list, which compares equal to no lines.
    for (const AuditEntry& entry : AuditLog(folder).Read().value_or(std::vector<AuditEntry>{})) {
        const QString line = entry.Line();
        // indexOf gives -1 for a line without a tab, so mid(0) keeps the whole line, as in
        // Untimed.
        lines.push_back(line.mid(line.indexOf(QLatin1Char('\t')) + 1).toStdString());
    }
    return lines;
}

// Doctors novak (folder 0) and svoboda (folder 1), a patient of novak's.
class AdminAuditTest : public AdminRunTest {
protected:
    AdminAuditTest() {
        fs::create_directory("data");
        // The session below names novak's folder 0 directly, so novak must be saved first.
        for (const char* login : {"novak", "svoboda"}) {
            UserRecord doctor;
            doctor.login.Set(login);
            EXPECT_TRUE(Succeeded(SaveUser(doctor)));
        }
        Session session;
        session.doctor.login.Set("novak");
        session.doctor.directory.Set("0");
        session.loggedIn = true;
        PatientRecord patient;
        patient.birthNumber.Set("855215-1234");
        EXPECT_TRUE(Stored(SavePatient(session, patient, QStringLiteral("pozn"))));
    }

    // SaveUser gets no who here, so each registration is logged as done by the doctor himself;
    // then comes novak's patient registration.
    const std::vector<std::string> registered = {
        "novak\tdoctor-registered\tdoctor=novak",
        "svoboda\tdoctor-registered\tdoctor=svoboda",
        "novak\tpatient-registered\tdoctor=novak\tpatient=855215-1234",
    };
};

// The tool's own actions leave their lines; a restore brings back the
// backup's log and adds its own entry, and what was logged since the
// backup stays in the folder the restore put aside.
TEST_F(AdminAuditTest, TheToolsActionsAreLoggedAndARestoreKeepsTheLaterLogAside) {
    ASSERT_EQ(
        Run({"move-patient", "--patient", "855215-1234", "--from", "novak", "--to", "svoboda"}),
        Done)
        << err.str();
    // The archive lies in the working folder, outside data/.
    const std::string archive = (work.Path() / "zaloha.tar.zst").string();
    ASSERT_EQ(Run({"backup", QString::fromStdString(archive)}), Done) << err.str();
    // A stray file in novak's folder gives the repair one thing to do, hence count=1 below.
    WriteWholeFile("data/0/cizi.txt", "x");
    ASSERT_EQ(Run({"check", "--repair"}), Done) << out.str();

    std::vector<std::string> expected = registered;
    expected.push_back(
        "vaskolin-admin\tpatient-moved\tdoctor=novak\tpatient=855215-1234\tto=svoboda");
    // The log as the archive holds it: the backup's own line is not in it, as the restored log
    // below shows.
    const std::vector<std::string> atBackup = expected;
    expected.push_back("vaskolin-admin\tbackup\tarchive=" + archive);
    expected.push_back("vaskolin-admin\trepair\tcount=1");
    EXPECT_EQ(UntimedLog("data"), expected);

    ASSERT_EQ(Run({"restore", QString::fromStdString(archive)}), Done) << err.str();
    std::vector<std::string> restored = atBackup;
    restored.push_back("vaskolin-admin\trestore\tarchive=" + archive);
    EXPECT_EQ(UntimedLog("data"), restored);
    std::vector<std::string> putAside;
    // The restore puts the previous data folder aside under a name that starts with
    // data.pred-obnovou-. Its log must hold every line up to the repair and not the restore's
    // line.
    for (const auto& entry : fs::directory_iterator(work.Path())) {
        if (entry.path().filename().string().rfind("data.pred-obnovou-", 0) == 0) {
            putAside = UntimedLog(entry.path().string());
        }
    }
    EXPECT_EQ(putAside, expected);
    // A plain check must pass on the restored folder.
    EXPECT_EQ(Run({"check"}), Done) << out.str();
}

TEST_F(AdminAuditTest, PrintsTheLogFilteredOrSaysWhyNot) {
    ASSERT_EQ(
        Run({"move-patient", "--patient", "855215-1234", "--from", "novak", "--to", "svoboda"}),
        Done);
    const std::string moved =
        "vaskolin-admin\tpatient-moved\tdoctor=novak\tpatient=855215-1234\tto=svoboda";
    // Since today keeps every line written during the test, and since tomorrow keeps none.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    struct Case {
        QStringList options;
        std::vector<std::string> printed;
    };
    // The svoboda filter keeps his registration and the move, which names him only in to=. The
    // novak filter keeps the move through doctor=. An unknown doctor prints nothing and still
    // exits Done.
    const std::vector<Case> cases = {
        {{}, {registered[0], registered[1], registered[2], moved}},
        {{"--doctor", "svoboda"}, {registered[1], moved}},
        {{"--doctor", "novak", "--since", today}, {registered[0], registered[2], moved}},
        {{"--since", tomorrow}, {}},
        {{"--doctor", "nikdo"}, {}},
        {{"--data", QString::fromStdString((work.Path() / "data").string())},
         {registered[0], registered[1], registered[2], moved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_EQ(Run(QStringList{"audit"} + c.options), Done) << err.str();
        EXPECT_EQ(Untimed(out.str()), c.printed);
        EXPECT_EQ(err.str(), "");
    }
    // The lines are printed as they are stored.
    EXPECT_EQ(Run({"audit"}), Done);
    // Compared byte for byte with the file, so the command adds nothing to the stored lines.
    EXPECT_EQ(out.str(), ReadWholeFile("data/audit.log"));
}

TEST_F(AdminAuditTest, WrongOptionsAndAnUnreadableLogFail) {
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string said;
    };
    // A date not in ISO form and an extra argument are wrong use with a hint. A missing data
    // folder is a failure with no hint.
    const std::vector<Case> cases = {
        {{"--since", "17.12.2026"},
         WrongUse,
         "vaskolin-admin: datum „17.12.2026“ není ve tvaru RRRR-MM-DD\n"
         "Více informací: vaskolin-admin audit --help\n"},
        {{"navic"},
         WrongUse,
         "vaskolin-admin: nadbytečný argument „navic“\n"
         "Více informací: vaskolin-admin audit --help\n"},
        {{"--data", "chybi/data"}, Failed, "vaskolin-admin: datová složka chybi/data neexistuje\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(QStringList{"audit"} + c.arguments), c.exitCode);
        EXPECT_EQ(err.str(), c.said);
        EXPECT_EQ(out.str(), "");
    }
    // A doctor name longer than any login is wrong use; only the exit code is checked.
    EXPECT_EQ(Run({"audit", "--doctor", "příliš-dlouhý"}), WrongUse);

    fs::remove("data/audit.log");
    // A folder in the log's place cannot be read as a file; the failure names the log's path.
    fs::create_directory("data/audit.log");
    EXPECT_EQ(Run({"audit"}), Failed);
    EXPECT_EQ(err.str(), "vaskolin-admin: deník činností data/audit.log nelze přečíst\n");
}

} // namespace
