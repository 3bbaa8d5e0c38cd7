/*
 * Runs the admin program's move-patient command between two doctors' folders and checks its exit
 * codes, messages and resulting files. The fixture saves novak and svoboda and gives each doctor
 * one patient with notes. The tests then cover refusals that must leave the target's patients file
 * untouched, a successful move that carries the notes along, a target already holding the same
 * birth number, and an unfinished earlier move that blocks a new one.
 */
#include "AdminRunTest.h"
#include "StoreChecks.h"
#include "model/Session.h"
#include "store/PatientMove.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Doctors novak (folder 0) with patient 855215-1234 and her notes, and
// svoboda (folder 1) with patient 700101-0001.
class AdminMoveTest : public AdminRunTest {
protected:
    AdminMoveTest() {
        fs::create_directory("data");
        for (const char* login : {"novak", "svoboda"}) {
            UserRecord doctor;
            doctor.login.Set(login);
            EXPECT_TRUE(Succeeded(SaveUser(doctor)));
        }
        Store("0", "855215-1234");
        Store("1", "700101-0001");
    }

    // Only the doctor's folder and the logged-in flag are set on the session, which is all
    // SavePatient is given here to place the patient and the "pozn" notes.
    static void Store(const char* directory, const char* birthNumber) {
        Session session;
        session.doctor.directory.Set(directory);
        session.loggedIn = true;
        PatientRecord patient;
        patient.birthNumber.Set(birthNumber);
        EXPECT_TRUE(Stored(SavePatient(session, patient, QStringLiteral("pozn"))));
    }
};

TEST_F(AdminMoveTest, MovesAPatientOrSaysWhyNotWithItsExitCode) {
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string said; // on standard error
    };
    // Each refusal is Failed, not WrongUse, including the malformed birth number, which is
    // reported as not found in novak's records.
    const std::vector<Case> refused = {
        {{"--patient", "855215-1234", "--from", "novak", "--to", "nikdo"},
         Failed,
         "vaskolin-admin: lékař „nikdo“ není v evidenci\n"},
        {{"--patient", "111111-111", "--from", "novak", "--to", "svoboda"},
         Failed,
         "vaskolin-admin: pacient 111111-111 není v evidenci lékaře „novak“\n"},
        {{"--patient", "855215-1234", "--from", "novak", "--to", "svoboda", "--data", "chybi/data"},
         Failed,
         "vaskolin-admin: datová složka chybi/data neexistuje\n"},
    };
    const std::string before = ReadWholeFile("data/1/pac.per");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(QStringList{"move-patient"} + c.arguments), c.exitCode);
        EXPECT_EQ(err.str(), c.said);
        EXPECT_EQ(out.str(), "");
        // After each refusal svoboda's patients file must be byte for byte as before.
        EXPECT_EQ(ReadWholeFile("data/1/pac.per"), before);
    }

    const std::string notes = ReadWholeFile("data/0/0.mem");
    // Passing the data folder as an absolute path shows that an explicit --data works.
    EXPECT_EQ(Run({"move-patient", "--patient", "855215-1234", "--from", "novak", "--to", "svoboda",
                   "--data", QString::fromStdString((work.Path() / "data").string())}),
              Done)
        << err.str();
    EXPECT_EQ(out.str(), "Přesunuto: pacient 855215-1234 od lékaře „novak“ k lékaři „svoboda“\n");
    // Svoboda already has one patient at index 0, so the moved notes land in 1.mem beside it.
    EXPECT_EQ(ReadWholeFile("data/1/1.mem"), notes);
    // Novak had only this patient, so his patients file is left empty.
    EXPECT_EQ(ReadWholeFile("data/0/pac.per"), "");
    // A check afterwards must find the data folder consistent.
    EXPECT_EQ(Run({"check"}), Done) << out.str();
}

TEST_F(AdminMoveTest, ATargetThatHasThePatientRefusesHimNamingBothDoctors) {
    Store("1", "855215-1234");
    EXPECT_EQ(
        Run({"move-patient", "--patient", "855215-1234", "--from", "novak", "--to", "svoboda"}),
        Failed);
    const std::vector<QString> shown = messages.service.Texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("Pacienta nelze přesunout: cílový lékař už má v evidenci "
                                       "pacienta se stejným rodným číslem (přesun novak → "
                                       "svoboda)."));
    // The patient's folder is still in novak's data, so nothing was moved.
    EXPECT_TRUE(fs::exists("data/0/0"));
    EXPECT_FALSE(fs::exists(moveMarkFile));
}

TEST_F(AdminMoveTest, AnUnfinishedMoveIsFinishedByTheCheckFirst) {
    // The pending move is written as three lines, a birth number and two logins, naming a
    // different patient from the one requested below.
    WriteWholeFile(moveMarkFile, "700101-0001\nsvoboda\nnovak\n");
    EXPECT_EQ(
        Run({"move-patient", "--patient", "855215-1234", "--from", "novak", "--to", "svoboda"}),
        Failed);
    EXPECT_EQ(err.str(), "vaskolin-admin: předchozí přesun pacienta nebyl dokončen; dokončí ho "
                         "vaskolin-admin check --repair\n");
}

} // namespace
