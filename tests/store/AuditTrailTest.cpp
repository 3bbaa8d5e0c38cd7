/*
 * Runs the store's actions one after another against a single temporary data folder and checks
 * that each leaves just its expected audit lines. The steps share one session, one measurement run
 * and one lockout, and later steps need the earlier ones: the login fills the session, the patient
 * must be saved before a measurement, and the stored measurement before its deletion. After each
 * step the whole log is compared with all lines expected so far, so a missing, extra or early line
 * shows at the step that caused it. At the end the log is searched for every password and the
 * patient notes, none of which may appear.
 */
#include "LoggedActions.h"
#include "StoredMeasurements.h"
#include "StoredPatients.h"
#include "store/AdminAccount.h"
#include "store/AuditLog.h"
#include "store/DoctorAccounts.h"
#include "store/MeasurementStore.h"
#include "store/PasswordForm.h"
#include "store/PasswordLockout.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The timeAxis argument changes a setting that leaves no log line; the surname argument changes a
// name that does.
UserRecord Anna(std::string_view surname = "Nováková", std::int32_t timeAxis = 6) {
    UserRecord anna;
    anna.login.Set("anna");
    anna.password = StoredPasswordForm("anna", "tajne");
    anna.firstName.Set("Anna");
    anna.surname.SetText(QString::fromUtf8(surname.data(), qsizetype(surname.size())));
    anna.timeAxisSeconds = timeAxis;
    return anna;
}

// Each action of the store leaves its line, as it is done, and only then;
// a rewrite that changes nothing the log keeps leaves none.
TEST(AuditTrail, EveryStoreActionLeavesItsLine) {
    TempWorkDir dir;
    MessageRecorder messages;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    Session session;
    MeasurementRun run;
    PasswordLockout lockout;
    const QString patientNotes = "tajná poznámka o pacientovi";
    const PatientRecord patient = MakePatient("805512/1234");

    // Each step has a label, the action to run and the lines that action adds to the log, in
    // order; an empty list means the step must add none.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> lines;
    };
    const std::vector<Step> steps = {
        {"registration",
         [] { ASSERT_TRUE(SaveUser(Anna()).Succeeded()); },
         {"anna doctor-registered doctor=anna"}},
        {"login",
         [&] {
             // The login's answer fills the session that later patient, measurement and doctor
             // steps act through.
             const LoginAnswer answer = LoginUser("anna", "tajne");
             ASSERT_TRUE(answer.user.has_value());
             session.doctor = *answer.user;
             session.loggedIn = true;
         },
         {"anna login"}},
        {"wrong password",
         [] { ASSERT_FALSE(LoginUser("anna", "spatne").user.has_value()); },
         {"anna login-failed"}},
        {"unknown login",
         [] { ASSERT_FALSE(LoginUser("eva", "tajne").user.has_value()); },
         {"eva login-failed"}},
        {"settings alone", [] { ASSERT_TRUE(SaveUser(Anna("Nováková", 12)).Succeeded()); }, {}},
        {"change of names",
         [] { ASSERT_TRUE(SaveUser(Anna("Svobodová")).Succeeded()); },
         {"anna doctor-changed doctor=anna"}},
        {"change by the administrator",
         [] { ASSERT_TRUE(SaveUser(Anna("Dvořáková"), auditByAdministrator).Succeeded()); },
         {"admin doctor-changed doctor=anna"}},
        {"new patient",
         [&] {
             // The patient is put into the session before saving, since the saved lines name the
             // session's doctor and patient.
             session.patient = patient;
             ASSERT_TRUE(SavePatient(session, patient, patientNotes).stored);
         },
         {"anna patient-registered doctor=anna patient=805512/1234"}},
        {"patient changed",
         [&] {
             PatientRecord moved = session.patient;
             moved.city.Set("Praha");
             ASSERT_TRUE(SavePatient(session, moved, patientNotes).stored);
             session.patient = moved;
             session.patientLoaded = true;
         },
         {"anna patient-changed doctor=anna patient=805512/1234"}},
        {"measurement stored",
         [&] {
             // The stored measurement is recorded in the run so the deletion step can address it
             // as measurement 0.
             run.curve = MakeRun(5);
             const Result<FixedText<9>> stored =
                 MeasurementStore(session, run).StoreCurrentMeasurement(patientNotes);
             ASSERT_TRUE(stored.HasValue());
             run.RecordStored(stored.Value());
         },
         {"anna measurement-stored doctor=anna patient=805512/1234 measurement=0"}},
        {"measurement deleted",
         [&] { ASSERT_TRUE(MeasurementStore(session, run).DeleteMeasurement(0).HasValue()); },
         {"anna measurement-deleted doctor=anna patient=805512/1234 measurement=0"}},
        {"administrator's password chosen",
         [] { ASSERT_TRUE(AdminAccount::SetPassword("spravce1").Succeeded()); },
         {"admin admin-password-changed"}},
        {"administrator's password",
         [&] {
             // The same lockout is used for the right and the wrong administrator password, so the
             // counts of both steps add up.
             ASSERT_EQ(AdminAccount::CheckPassword("spravce1", lockout).check,
                       AdminAccount::Check::Right);
         },
         {"admin admin-login"}},
        {"administrator's wrong password",
         [&] {
             // A failed administrator login is logged with - in the author column.
             ASSERT_EQ(AdminAccount::CheckPassword("hadam", lockout).check,
                       AdminAccount::Check::Wrong);
         },
         {"- admin-login-failed"}},
        {"names changed by the administrator",
         [] { ASSERT_TRUE(RenameDoctor(Anna("Dvořáková"), "Anna", "Malá").Succeeded()); },
         {"admin doctor-changed doctor=anna"}},
        {"new password from the administrator",
         [] { ASSERT_TRUE(ResetDoctorPassword(Anna("Malá"), "docasne").Succeeded()); },
         {"admin doctor-password-reset doctor=anna"}},
        {"the doctor's own password again",
         [&] { ASSERT_TRUE(ChooseOwnPassword(session.doctor, "vlastni").HasValue()); },
         {"anna doctor-changed doctor=anna"}},
        {"doctor deleted",
         [&] { ASSERT_TRUE(DeleteUser(session.doctor, "anna").Succeeded()); },
         {"anna doctor-deleted doctor=anna"}},
    };

    std::vector<std::string> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An ASSERT inside a step's lambda leaves only that lambda, so the fatal failure is
        // checked on the next line to stop the loop before later steps act on an incomplete state.
        step.act();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        expected.insert(expected.end(), step.lines.begin(), step.lines.end());
        // The whole log is compared after each step, so an extra line is caught at the step that
        // wrote it.
        EXPECT_EQ(LoggedActions(), expected);
    }
    // Neither the password nor the notes reach the log.
    const std::string log = ReadWholeFile("data/audit.log");
    EXPECT_EQ(log.find("tajne"), std::string::npos);
    EXPECT_EQ(log.find("spatne"), std::string::npos);
    for (const char* password : {"spravce1", "hadam", "docasne", "vlastni"}) {
        EXPECT_EQ(log.find(password), std::string::npos) << password;
    }
    EXPECT_EQ(log.find(patientNotes.toStdString()), std::string::npos);
    // No message was shown, so no write to the audit log failed during the steps.
    EXPECT_TRUE(messages.service.shown.empty());
}

} // namespace
