#include "StoredMeasurements.h"
#include "StoredPatients.h"
#include "store/AuditLog.h"
#include "store/MeasurementStore.h"
#include "store/PasswordForm.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The entry as who, action and fields, without its time.
QString Described(const AuditEntry& entry) {
    QString text = entry.who + QLatin1Char(' ') + entry.action;
    for (const auto& [key, value] : entry.object) {
        text += QLatin1Char(' ') + key + QLatin1Char('=') + value;
    }
    return text;
}

std::vector<std::string> LoggedSoFar() {
    std::vector<std::string> described;
    for (const AuditEntry& entry : AuditLog().Read().value_or(std::vector<AuditEntry>{})) {
        described.push_back(Described(entry).toStdString());
    }
    return described;
}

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
    const QString patientNotes = "tajná poznámka o pacientovi";
    const PatientRecord patient = MakePatient("805512/1234");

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
        {"doctor deleted",
         [&] { ASSERT_TRUE(DeleteUser(session.doctor, "anna").Succeeded()); },
         {"anna doctor-deleted doctor=anna"}},
    };

    std::vector<std::string> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        expected.insert(expected.end(), step.lines.begin(), step.lines.end());
        EXPECT_EQ(LoggedSoFar(), expected);
    }
    // Neither the password nor the notes reach the log.
    const std::string log = ReadWholeFile("data/audit.log");
    EXPECT_EQ(log.find("tajne"), std::string::npos);
    EXPECT_EQ(log.find("spatne"), std::string::npos);
    EXPECT_EQ(log.find(patientNotes.toStdString()), std::string::npos);
    EXPECT_TRUE(messages.service.shown.empty());
}

} // namespace
