/*
 * Tests the doctor dialog in its new and edit modes against a users file holding two stored
 * doctors, in a temporary directory. Edit1 holds the login, Edit2 and Edit3 the password and its
 * check, Edit4 the first name and Edit5 the surname; Button1 confirms, Button2 closes and Button3
 * deletes. A confirm checks the entries in a fixed order and shows an error with focus moved, or
 * writes the users file; editing or deleting the logged-in doctor emits the logout request, and
 * deleting also asks to close the patient. Closing with unsaved changes asks first, and every
 * message goes to a recording service.
 */
#include "doctors/DoctorDialog.h"
#include "ActiveWindow.h"
#include "RecordingMessageService.h"
#include "StoreChecks.h"
#include "StoredUsers.h"
#include "model/AppState.h"
#include "model/Cp1250.h"
#include "store/PasswordForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Expected message texts, compared character for character with the dialog's, including the U+00A8
// after the first word.
const QString passwordsDiffer =
    QStringLiteral("Položky\u00A8\"heslo\" a \"kontrola hesla\" mysí být stejné.");
const QString nameEmpty = QStringLiteral("Položka\u00A8\"jméno\" mysí být vyplněna.");
const QString passwordEmpty = QStringLiteral("Položka\u00A8\"heslo\" mysí být vyplněna.");
const QString loginTaken =
    QStringLiteral("Uživatel s tímto přihlašovacím jménem již existuje. Zvolte prosím jiné.");
const QString discardQuestion =
    QStringLiteral("Skutečně si přejete neuložit právě provedené změny?");
const QString deleteQuestion =
    QStringLiteral("Skutečně si přejete smazat uživatele včetně všech pacientů?");

class DoctorDialogTest : public testing::Test {
protected:
    void SetUp() override {
        StoreAnnaAndBara();
        state.SetStartValues();
    }

    void OpenNew() {
        dialog.PrepareNewMode();
        Show();
    }

    // Anna logged in, with a time axis changed since her login.
    void OpenForAnna() {
        // The first stored doctor becomes the session's, and the time axis is changed only in the
        // session, so a save shows whether the session value or the stored one is kept.
        state.session.doctor = StoredUsers()[0];
        state.session.doctor.timeAxisSeconds = 17;
        state.session.loggedIn = true;
        dialog.PrepareEditMode(state.session.doctor, state.run);
        Show();
    }

    void Show() { ASSERT_TRUE(ShowActive(dialog)); }

    QLineEdit* Edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    void Confirm() { QTest::mouseClick(Button("Button1"), Qt::LeftButton); }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    DoctorDialog dialog{nullptr};
};

TEST(DoctorDialogPlacement, OpensCentredOverTheMainWindowWhereverItIs) {
    QWidget mainWindow;
    mainWindow.setGeometry(20, 20, 400, 300);
    mainWindow.show();
    DoctorDialog dialog(&mainWindow);
    dialog.PrepareNewMode();
    dialog.show();
    EXPECT_EQ(dialog.geometry().center(), mainWindow.geometry().center());
    dialog.hide();
}

// Typing only a login leaves the confirm button disabled; a change to a name field enables it.
TEST_F(DoctorDialogTest, NewModeWaitsForAChangeOtherThanTheLogin) {
    OpenNew();
    EXPECT_EQ(QApplication::focusWidget(), Edit("Edit1"));
    EXPECT_FALSE(Button("Button1")->isEnabled());
    QTest::keyClicks(Edit("Edit1"), "novy");
    EXPECT_FALSE(Button("Button1")->isEnabled());
    QTest::keyClicks(Edit("Edit4"), "J");
    EXPECT_TRUE(Button("Button1")->isEnabled());
}

TEST_F(DoctorDialogTest, EditModeOpensWithTheDoctorsNamesAndNoPassword) {
    OpenForAnna();
    EXPECT_EQ(QApplication::focusWidget(), Edit("Edit4"));
    EXPECT_EQ(Edit("Edit4")->selectedText(), QStringLiteral("Anna"));
    EXPECT_FALSE(Button("Button1")->isEnabled());
    EXPECT_FALSE(Edit("Edit1")->isEnabled());
    EXPECT_EQ(Edit("Edit1")->text(), QStringLiteral("anna"));
    EXPECT_EQ(Edit("Edit5")->text(), QStringLiteral("Nováková"));
    // The password is never shown again: it is typed anew.
    EXPECT_TRUE(Edit("Edit2")->text().isEmpty());
    EXPECT_TRUE(Edit("Edit3")->text().isEmpty());
}

TEST_F(DoctorDialogTest, EntriesAreCheckedInOrder) {
    struct Case {
        const char* login;
        const char* password;
        const char* check;
        QString text;
        const char* focused; // where the focus goes, or nullptr: it stays
    };
    // Differing passwords are caught before an empty login, so the first case fails on the
    // passwords despite having no login; a password mismatch leaves focus on the button, while the
    // other errors move it to the field to fix.
    const std::vector<Case> cases = {
        {"", "abc", "abd", passwordsDiffer, nullptr}, {"novy", "abc", "", passwordsDiffer, nullptr},
        {"", "abc", "abc", nameEmpty, "Edit1"},       {"novy", "", "", passwordEmpty, "Edit2"},
        {"anna", "abc", "abc", loginTaken, "Edit1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        OpenNew();
        Edit("Edit1")->setText(c.login);
        Edit("Edit2")->setText(c.password);
        Edit("Edit3")->setText(c.check);
        Edit("Edit4")->setText("Jan");
        // Focus is put on the confirm button first, so a case that moves no focus can be told
        // apart from one that does.
        Button("Button1")->setFocus();
        rec.service.shown.clear();
        Confirm();
        EXPECT_EQ(rec.service.shown, (std::vector<Message>{{c.text, QStringLiteral("Chyba!"),
                                                            MessageIcon::Information}}));
        EXPECT_EQ(QApplication::focusWidget(),
                  c.focused ? static_cast<QWidget*>(Edit(c.focused)) : Button("Button1"));
        EXPECT_TRUE(dialog.isVisible());
        // A refused entry writes nothing: there are still two users.
        EXPECT_EQ(StoredUsers().size(), 2u);
        // Leave without the question about unsaved changes.
        rec.service.answers = {MessageAnswer::Yes};
        dialog.close();
    }
}

TEST_F(DoctorDialogTest, NewDoctorIsRegisteredButNotLoggedIn) {
    QSignalSpy logout(&dialog, &DoctorDialog::LogoutRequested);
    OpenNew();
    Edit("Edit1")->setText("cyril");
    Edit("Edit2")->setText(QStringLiteral("žluť"));
    Edit("Edit3")->setText(QStringLiteral("žluť"));
    Edit("Edit5")->setText(QStringLiteral("Čech"));
    Confirm();
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_FALSE(dialog.isVisible());
    const auto users = StoredUsers();
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[2].login, "cyril");
    EXPECT_EQ(users[2].surname.Text(), QStringLiteral("Čech"));
    // A new doctor gets a six-second time axis and the next free directory, 2, which is created
    // under data.
    EXPECT_EQ(users[2].timeAxisSeconds, 6);
    EXPECT_EQ(users[2].directory, "2");
    EXPECT_TRUE(fs::is_directory("data/2"));
    // The stored password is the derived form of the login and the CP1250 bytes of the typed text,
    // never the text itself.
    EXPECT_EQ(users[2].password,
              StoredPasswordForm("cyril", *Cp1250::Encode(QStringLiteral("žluť"))));
    EXPECT_EQ(logout.count(), 0);
}

TEST_F(DoctorDialogTest, EditingRewritesTheActiveDoctorInPlaceAndLogsOut) {
    QSignalSpy logout(&dialog, &DoctorDialog::LogoutRequested);
    const auto before = StoredUsers();
    OpenForAnna();
    // The password fields left empty keep the password, as they say.
    EXPECT_EQ(Edit("Edit2")->placeholderText(), QStringLiteral("beze změny"));
    EXPECT_EQ(Edit("Edit3")->placeholderText(), QStringLiteral("beze změny"));
    Edit("Edit5")->setText(QStringLiteral("Veselá"));
    Confirm();
    EXPECT_TRUE(rec.service.shown.empty()) << rec.service.shown.front().text.toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(logout.count(), 1);
    const auto after = StoredUsers();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].surname.Text(), QStringLiteral("Veselá"));
    EXPECT_EQ(after[0].directory, before[0].directory);
    // The password keeps its earlier stored form, since both password fields were left empty.
    EXPECT_EQ(after[0].password, annaTajneForm);
    // The session's changed time axis, 17, is what gets saved, not the stored value.
    EXPECT_EQ(after[0].timeAxisSeconds, 17);
    // The other doctor's record is unchanged byte for byte.
    EXPECT_EQ(after[1].ToBytes(), before[1].ToBytes());
}

TEST_F(DoctorDialogTest, DoctorWhoStaysLoggedInAfterEditingKeepsTheSavedDetails) {
    // Nobody logs Anna out here, as when she cancels closing her patient.
    OpenForAnna();
    Edit("Edit5")->setText(QStringLiteral("Veselá"));
    Edit("Edit2")->setText("nove");
    Edit("Edit3")->setText("nove");
    Confirm();
    EXPECT_FALSE(dialog.isVisible());
    // Without a logout the session's doctor is updated in memory too, so a later SaveUser writes
    // the new details rather than the old ones.
    EXPECT_EQ(state.session.doctor.surname.Text(), QStringLiteral("Veselá"));
    EXPECT_EQ(state.session.doctor.password, StoredPasswordForm("anna", "nove"));

    // Closing the program writes her record back; the edit stays.
    EXPECT_TRUE(Succeeded(SaveUser(state.session.doctor)));
    const auto users = StoredUsers();
    EXPECT_EQ(users[0].surname.Text(), QStringLiteral("Veselá"));
    EXPECT_EQ(users[0].password, StoredPasswordForm("anna", "nove"));
    EXPECT_EQ(users[0].timeAxisSeconds, 17);
}

TEST_F(DoctorDialogTest, ClosingWithChangesAsksFirst) {
    OpenNew();
    Edit("Edit4")->setText("Jan");
    rec.service.answers = {MessageAnswer::No};
    // Escape after a change asks the discard question with No as its default; answering No keeps
    // the dialog open with its text.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(
        rec.service.shown,
        (std::vector<Message>{{discardQuestion, QStringLiteral("Změna údajů"),
                               MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Edit("Edit4")->text(), QStringLiteral("Jan"));

    rec.service.answers = {MessageAnswer::Yes};
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rec.service.shown.size(), 2u);

    // Nothing changed: closing asks nothing.
    OpenNew();
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rec.service.shown.size(), 2u);
}

TEST_F(DoctorDialogTest, DeletingTheActiveDoctorOnlyOnYes) {
    QSignalSpy logout(&dialog, &DoctorDialog::LogoutRequested);
    QSignalSpy closePatient(&dialog, &DoctorDialog::PatientCloseRequested);
    // A patients file in the doctor's directory shows that the delete removes the directory along
    // with it.
    WriteWholeFile("data/0/pac.per", "patients");
    const std::string before = ReadWholeFile(DataPaths::usersFile);
    OpenForAnna();
    rec.service.answers = {MessageAnswer::No};
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    ASSERT_EQ(rec.service.Texts(), std::vector<QString>{deleteQuestion});
    EXPECT_EQ(rec.service.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), before);
    EXPECT_TRUE(dialog.isVisible());

    // The run is marked unsaved first, so the delete must be seen saving it.
    state.run.saved = false;
    rec.service.answers = {MessageAnswer::Yes};
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(state.run.saved);
    EXPECT_EQ(closePatient.count(), 1);
    EXPECT_EQ(logout.count(), 1);
    EXPECT_FALSE(fs::exists("data/0"));
    const auto users = StoredUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].login, "bara");
    // Only the two questions were shown; the delete itself reports nothing.
    EXPECT_EQ(rec.service.shown.size(), 2u);
}

} // namespace
