/*
 * Tests MainWindow::ClosePatient and the closing of the main window against the shared AppState.
 * It checks whether a save question is asked, what each answer does, and what a closed patient
 * leaves behind. A patient is faked by setting session fields, and an unsaved run by
 * GiveUnsavedRun; answers come from the MessageRecorder's queue. ExpectNoPatientState lists the
 * full reset: curves gone, run marked saved, stored number back to -1, both save buttons disabled,
 * birth number field enabled and notes memo reset.
 */
#include "MainWindowFixture.h"
#include "ModalDialog.h"

#include "StoreChecks.h"
#include "store/UsersFile.h"
#include "widgets/PaintBox.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString saveQuestion = QStringLiteral("Přejete si uložit provedené měření?");

// A run held in memory, as a finished run leaves it.
void GiveUnsavedRun(AppState& state) {
    // A non-null curve together with saved set to false is what makes the run unsaved.
    state.run.curve = std::make_unique<PressureCurve>();
    state.run.curve->Append(0, 1, 2, 3, 4, 5);
    state.run.saved = false;
}

} // namespace

class ClosingThePatient : public MainWindowFixture {
protected:
    void OpenPatient() {
        // Only session fields are set; no patient file is read.
        state.session.patientLoaded = true;
        state.session.patient.birthNumber.Set("123456-7890");
        state.session.patient.dirNumber.Set("0");
    }

    bool SaveButtonEnabled(const char* page, const char* button) {
        return mainWindow->findChild<QWidget*>(QString::fromLatin1(page))
            ->findChild<QPushButton*>(QString::fromLatin1(button))
            ->isEnabled();
    }

    void ExpectNoPatientState() {
        EXPECT_EQ(state.run.curve, nullptr);
        EXPECT_EQ(state.view.firstCurve, nullptr);
        EXPECT_EQ(state.view.secondCurve, nullptr);
        EXPECT_TRUE(state.run.saved);
        EXPECT_FALSE(state.session.patientLoaded);
        EXPECT_EQ(state.run.storedAsNumber.View(), "-1");
        EXPECT_FALSE(SaveButtonEnabled("TabSheet3", "Button16"));
        EXPECT_FALSE(SaveButtonEnabled("TabSheet4", "Button5"));
        auto* birthNumber = Find<QLineEdit>("MaskEdit1");
        EXPECT_TRUE(birthNumber->isEnabled());
        EXPECT_TRUE(Find<QPlainTextEdit>("Memo1")->toPlainText().startsWith("poznámky:"));
    }
};

TEST_F(ClosingThePatient, WithoutAnUnsavedRunNothingIsAskedAndEverythingIsReset) {
    OpenPatient();
    state.view.firstCurve = std::make_unique<PressureCurve>();
    // A drawn pixel lets the test see the paint box wiped back to white when the patient closes.
    Find<PaintBox>("PaintBox1")->Image().setPixelColor(310, 100, Qt::black);
    EXPECT_TRUE(mainWindow->ClosePatient());
    EXPECT_TRUE(rec.service.shown.empty());
    ExpectNoPatientState();
    EXPECT_EQ(Find<PaintBox>("PaintBox1")->Image().pixelColor(310, 100), QColor(Qt::white));
}

// No patient is open, so the run has nowhere to be saved and is dropped without asking.
TEST_F(ClosingThePatient, RunRecordedWithoutAPatientIsDroppedWithoutAQuestion) {
    GiveUnsavedRun(state);
    EXPECT_TRUE(mainWindow->ClosePatient());
    EXPECT_TRUE(rec.service.shown.empty());
    ExpectNoPatientState();
}

TEST_F(ClosingThePatient, CancelKeepsThePatientAndTheRun) {
    OpenPatient();
    GiveUnsavedRun(state);
    PressureCurve* run = state.run.curve.get();
    rec.service.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(mainWindow->ClosePatient());
    // The question offers Yes, No and Cancel with Yes as the default. Cancel makes ClosePatient
    // return false and leaves the same curve object in place.
    EXPECT_EQ(rec.service.shown,
              (std::vector<Message>{{saveQuestion, QStringLiteral("Měření"), MessageIcon::Question,
                                     MessageButtons::YesNoCancel, MessageAnswer::Yes}}));
    EXPECT_EQ(state.run.curve.get(), run);
    EXPECT_FALSE(state.run.saved);
    EXPECT_TRUE(state.session.patientLoaded);
}

TEST_F(ClosingThePatient, CancelledSaveDialogKeepsEverything) {
    OpenPatient();
    GiveUnsavedRun(state);
    rec.service.answers = {MessageAnswer::Yes};
    int dialogsShown = 0;
    // Yes opens the save dialog; rejecting that dialog cancels the close.
    WhenShown<QDialog>(
        *mainWindow, [](QDialog& dialog) { dialog.reject(); }, &dialogsShown);
    EXPECT_FALSE(mainWindow->ClosePatient());
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_NE(state.run.curve, nullptr);
    EXPECT_FALSE(state.run.saved);
    EXPECT_TRUE(state.session.patientLoaded);
}

TEST_F(ClosingThePatient, AnswerNoDropsTheRun) {
    OpenPatient();
    GiveUnsavedRun(state);
    rec.service.answers = {MessageAnswer::No};
    EXPECT_TRUE(mainWindow->ClosePatient());
    ExpectNoPatientState();
}

TEST_F(ClosingThePatient, WindowStaysOpenDuringARunAndWhenClosingIsCancelled) {
    ShowAndActivate();
    state.run.inProgress = true;
    // During a run, closing is refused with a beep and no message.
    EXPECT_FALSE(mainWindow->close());
    EXPECT_EQ(rec.service.beeps, 1);
    EXPECT_TRUE(rec.service.shown.empty());
    state.run.inProgress = false;

    OpenPatient();
    GiveUnsavedRun(state);
    rec.service.answers = {MessageAnswer::Cancel};
    // Cancel on the save question keeps the window open; No drops the run and lets the window
    // close.
    EXPECT_FALSE(mainWindow->close());
    EXPECT_TRUE(mainWindow->isVisible());
    rec.service.answers = {MessageAnswer::No};
    EXPECT_TRUE(mainWindow->close());
}

TEST_F(ClosingThePatient, ClosingTheWindowWritesTheDoctorsRecordBackInPlace) {
    UserRecord first;
    first.login.Set("novak");
    first.timeAxisSeconds = 6;
    EXPECT_TRUE(Succeeded(SaveUser(first)));
    UserRecord second;
    second.login.Set("dvorak");
    second.timeAxisSeconds = 6;
    EXPECT_TRUE(Succeeded(SaveUser(second)));
    const std::string before = ReadWholeFile("data/drs.per");
    // Two users were saved, so the file holds exactly two fixed-size records.
    ASSERT_EQ(before.size(), 2 * UserRecord::size);

    state.session.loggedIn = true;
    state.session.doctor = second;
    // The session copy of the second doctor gets directory 1 and a changed time axis. Closing must
    // rewrite only that doctor's record.
    state.session.doctor.directory.Set("1");
    state.session.doctor.timeAxisSeconds = 42;
    ShowAndActivate();
    EXPECT_TRUE(mainWindow->close());

    const std::string after = ReadWholeFile("data/drs.per");
    ASSERT_EQ(after.size(), before.size());
    // The first record stays the same, byte for byte.
    EXPECT_EQ(after.substr(0, UserRecord::size), before.substr(0, UserRecord::size));
    UserRecord::Bytes stored{};
    std::copy_n(after.begin() + UserRecord::size, UserRecord::size, stored.begin());
    EXPECT_EQ(UserRecord::FromBytes(stored).timeAxisSeconds, 42);
    EXPECT_EQ(UserRecord::FromBytes(stored).login.View(), "dvorak");
}
