/*
 * Exercises the doctor login page against a temporary working directory. Each test starts with
 * stored users, the application state reset to its start values, the registration dialog attached
 * and the page shown as the active window. Tests fill the name and password fields and click
 * buttons, then check the messages the recording service received, the focus, the enabled states
 * of six controls, the session inside AppState and files under DataPaths. Modal dialogs are
 * answered from zero-delay timers or WhenShown callbacks, because the click that opens one does
 * not return until it closes.
 */
#include "doctors/LoginPage.h"
#include "ActiveWindow.h"
#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "StoredUsers.h"
#include "doctors/DoctorDialog.h"
#include "doctors/PasswordEntryDialog.h"
#include "model/AppState.h"
#include "platform/FileHandle.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"
#include "store/DoctorAccounts.h"
#include "store/PasswordChangeMarks.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class LoginPageTest : public testing::Test {
protected:
    // Users are stored before the page can look them up. The registration dialog is attached
    // before showing, so the register and edit buttons have a dialog to open. A failed ShowActive
    // stops the test here instead of letting later focus checks fail confusingly.
    void SetUp() override {
        StoreAnnaAndBara();
        state.SetStartValues();
        page.SetRegistrationDialog(doctorDialog);
        ASSERT_TRUE(ShowActive(page));
    }

    // findChild returns null for an unknown object name, and the callers dereference the result at
    // once. Every name used by the tests must therefore exist on the page.
    QLineEdit* Edit(const char* name) { return page.findChild<QLineEdit*>(name); }
    QPushButton* Button(const char* name) { return page.findChild<QPushButton*>(name); }

    // Enabled states of the login and password fields and of the login,
    // logout, edit and register buttons.
    std::vector<bool> EnabledStates() {
        return {Edit("Edit1")->isEnabled(),     Edit("Edit2")->isEnabled(),
                Button("Button2")->isEnabled(), Button("Button3")->isEnabled(),
                Button("Button8")->isEnabled(), Button("Button9")->isEnabled()};
    }

    void TypeAndLogIn(const QString& login, const QString& password) {
        Edit("Edit1")->setText(login);
        Edit("Edit2")->setText(password);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    }

    // Entries follow the order of EnabledStates. Logged out, the fields and the login button work
    // and logout and edit do not; logged in, this flips. Register stays enabled in both states.
    const std::vector<bool> loggedOut = {true, true, true, false, false, true};
    const std::vector<bool> loggedIn = {false, false, false, true, true, true};

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    LoginPage page{state.session, state.run, nullptr};
    DoctorDialog doctorDialog{nullptr};
};

// The name is checked before the password. So with both fields empty, only the missing-name
// warning appears and focus goes to the name field.
TEST_F(LoginPageTest, MissingNameOrPasswordIsToldAndFocused) {
    struct Case {
        const char* login;
        const char* password;
        QString text;
        const char* focused;
    };
    const std::vector<Case> cases = {
        {"", "", QStringLiteral("Nebylo zadáno jméno!"), "Edit1"},
        {"", "tajne", QStringLiteral("Nebylo zadáno jméno!"), "Edit1"},
        {"anna", "", QStringLiteral("Nebylo zadáno heslo!"), "Edit2"},
    };
    EXPECT_EQ(EnabledStates(), loggedOut);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        // Cleared per case so that each expectation sees exactly one message.
        rec.service.shown.clear();
        // Focus is parked on another button first, so the focus check proves that the page moved
        // it rather than that it never left the field.
        Button("Button9")->setFocus();
        TypeAndLogIn(c.login, c.password);
        EXPECT_EQ(rec.service.shown, (std::vector<Message>{{c.text, QStringLiteral("Přihlášení"),
                                                            MessageIcon::Warning}}));
        EXPECT_EQ(QApplication::focusWidget(), Edit(c.focused));
        EXPECT_EQ(EnabledStates(), loggedOut);
    }
}

// The panel's frame is etched: a lowered outer bevel (dark above, light
// below) around a raised inner one (light above, dark below).
TEST_F(LoginPageTest, LoginPanelHasAnEtchedFrame) {
    QWidget* panel = page.findChild<QWidget*>("Panel1");
    ASSERT_NE(panel, nullptr);
    const QImage image = panel->grab().toImage();
    const int x = image.width() / 2;
    const int bottom = image.height() - 1;
    // The middle column keeps the corners, where the bevels meet, out of the comparison.
    const auto lightness = [&](int y) { return image.pixelColor(x, y).lightness(); };
    // The top row belongs to the dark upper edge of the outer bevel, and row 1 to the light upper
    // edge of the inner one. At the bottom the order reverses.
    EXPECT_LT(lightness(0), lightness(1));
    EXPECT_GT(lightness(bottom), lightness(bottom - 1));
}

// Checks the page's password field and both password fields of the doctor dialog.
TEST_F(LoginPageTest, PasswordFieldsShowEveryCharacterAsAStar) {
    const std::vector<QLineEdit*> passwords = {Edit("Edit2"),
                                               doctorDialog.findChild<QLineEdit*>("Edit2"),
                                               doctorDialog.findChild<QLineEdit*>("Edit3")};
    for (QLineEdit* password : passwords) {
        SCOPED_TRACE(password->window()->objectName().toStdString());
        // Five characters but seven bytes in UTF-8, since ž and ť take two each, so exactly five
        // stars shows one star per character.
        password->setText(QStringLiteral("žluť1"));
        EXPECT_EQ(password->displayText(), QStringLiteral("*****"));
    }
}

// With both fields empty, the missing-name warning proves that Enter started a login from each
// field.
TEST_F(LoginPageTest, EnterInEitherFieldLogsIn) {
    for (const char* field : {"Edit1", "Edit2"}) {
        rec.service.shown.clear();
        Edit(field)->setFocus();
        QTest::keyClick(Edit(field), Qt::Key_Return);
        EXPECT_EQ(rec.service.Texts(),
                  std::vector<QString>{QStringLiteral("Nebylo zadáno jméno!")});
    }
}

TEST_F(LoginPageTest, WrongLoginsKeepTheNameAndEmptyThePassword) {
    // A name of spaces is not empty: it is looked up like any other.
    for (const char* login : {"anna", "Anna", "   ", "nikdo"}) {
        SCOPED_TRACE(login);
        rec.service.shown.clear();
        // The login is a const char*, so it is wrapped in std::string to compare text rather than
        // pointers. Only anna gets a wrong password; the other names get the right one, so the
        // name alone causes the failure.
        TypeAndLogIn(login, login == std::string("anna") ? "spatne" : "tajne");
        EXPECT_EQ(rec.service.Texts(),
                  std::vector<QString>{QStringLiteral("Špatné jméno nebo heslo!")});
        EXPECT_EQ(Edit("Edit1")->text(), QString::fromUtf8(login));
        EXPECT_TRUE(Edit("Edit2")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), Edit("Edit1"));
        // Selected whole, so that typing another name replaces it.
        EXPECT_EQ(Edit("Edit1")->selectedText(), QString::fromUtf8(login));
        EXPECT_FALSE(state.session.loggedIn);
    }
}

TEST_F(LoginPageTest, LoginThenLogoutMoveThroughBothStates) {
    QSignalSpy loggedInSpy(&page, &LoginPage::LoggedIn);
    QSignalSpy loggedOutSpy(&page, &LoginPage::LoggedOut);
    TypeAndLogIn("anna", "tajne");
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_TRUE(state.session.loggedIn);
    EXPECT_EQ(EnabledStates(), loggedIn);
    // A successful login leaves the typed password in its field.
    EXPECT_EQ(Edit("Edit2")->text(), QStringLiteral("tajne"));
    // 42 seconds comes from anna's stored record; logging out below puts 6 back.
    EXPECT_EQ(state.session.doctor.timeAxisSeconds, 42);
    EXPECT_EQ(state.session.doctor.password, annaTajneForm);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), "anna");
    EXPECT_EQ(loggedInSpy.count(), 1);

    // Set to 0 first, so that reading 1 after logout shows logout set it.
    state.run.priorityMode = 0;
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    EXPECT_FALSE(state.session.loggedIn);
    EXPECT_EQ(EnabledStates(), loggedOut);
    EXPECT_TRUE(Edit("Edit1")->text().isEmpty());
    EXPECT_TRUE(Edit("Edit2")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Edit("Edit1"));
    EXPECT_EQ(state.session.doctor.timeAxisSeconds, 6);
    EXPECT_EQ(state.run.priorityMode, 1);
    EXPECT_EQ(loggedOutSpy.count(), 1);
    // last.per keeps the name for the next start.
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), "anna");
}

// The close-patient callback answers false, as if the doctor cancelled closing the open patient.
// Logout must then leave the session, the controls and the typed name untouched.
TEST_F(LoginPageTest, CancelledPatientCloseKeepsTheDoctorLoggedIn) {
    TypeAndLogIn("anna", "tajne");
    int asked = 0;
    page.SetClosePatient([&] {
        ++asked;
        return false;
    });
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    // Asked exactly once per logout click.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(state.session.loggedIn);
    EXPECT_EQ(EnabledStates(), loggedIn);
    EXPECT_EQ(Edit("Edit1")->text(), QStringLiteral("anna"));
}

TEST_F(LoginPageTest, NoUsersFileMeansAWrongName) {
    // A missing users file is reported like an unknown name, not as a disk error.
    std::filesystem::remove(DataPaths::usersFile);
    TypeAndLogIn("anna", "tajne");
    EXPECT_EQ(rec.service.Texts(),
              std::vector<QString>{QStringLiteral("Špatné jméno nebo heslo!")});
}

// Another copy that keeps the users file past a write's patience makes
// the login fail with a disk error, never as a wrong password, and the
// typed name and password stay for another try.
TEST_F(LoginPageTest, AUsersFileHeldElsewhereIsNoWrongPassword) {
    {
        // A zero wait takes the record lock without blocking. Together with the exclusive read
        // handle, it keeps the users file busy for the login attempt made inside this scope.
        const RecordLock otherCopy(DataPaths::lockFile, DataPaths::usersFile,
                                   std::chrono::milliseconds(0));
        const FileHandle readByIt =
            FileHandle::Open(DataPaths::usersFile, FileHandle::Access::Read,
                             FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
        ASSERT_TRUE(otherCopy.IsHeld() && readByIt.IsOpen());
        // Both holders are destroyed at the closing brace, which frees the file for the retry
        // below.
        TypeAndLogIn("anna", "tajne");
    }
    EXPECT_EQ(rec.service.Texts(),
              std::vector<QString>{QStringLiteral("Chyba při přístupu na disk.")});
    EXPECT_FALSE(state.session.loggedIn);
    EXPECT_EQ(Edit("Edit2")->text(), QStringLiteral("tajne"));
    rec.service.shown.clear();
    // The name and password kept from the failed attempt are enough to succeed on a plain second
    // click.
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_TRUE(state.session.loggedIn);
}

TEST_F(LoginPageTest, RegistrationOpensEmptyInNewMode) {
    // Left in edit mode on purpose, so the checks below show that the register button resets the
    // dialog to new mode.
    doctorDialog.PrepareEditMode(state.session.doctor,
                                 state.run); // left over from an earlier showing
    bool seen = false;
    // A zero-delay timer runs inside the event loop of the modal dialog that the click opens.
    // ASSERT_EQ only leaves this lambda, so seen records whether the checks ran. Closing the
    // dialog lets mouseClick return.
    QTimer::singleShot(0, &page, [&] {
        auto* dialog = qobject_cast<DoctorDialog*>(QApplication::activeModalWidget());
        ASSERT_EQ(dialog, &doctorDialog);
        seen = true;
        EXPECT_TRUE(dialog->findChild<QPushButton*>("Button3")->isHidden());
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("Edit1")->isEnabled());
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("Edit4")->text().isEmpty());
        EXPECT_FALSE(dialog->findChild<QPushButton*>("Button1")->isEnabled());
        dialog->close();
    });
    QTest::mouseClick(Button("Button9"), Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// Editing and saving the doctor who is logged in ends the session: afterwards the page is logged
// out and the new surname is in the stored record.
TEST_F(LoginPageTest, SavingTheActiveDoctorLogsOut) {
    TypeAndLogIn("anna", "tajne");
    QTimer::singleShot(0, &page, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_EQ(dialog, &doctorDialog);
        // The button that is hidden in new mode shows in edit mode.
        EXPECT_FALSE(dialog->findChild<QPushButton*>("Button3")->isHidden());
        dialog->findChild<QLineEdit*>("Edit5")->setText(QStringLiteral("Veselá"));
        dialog->findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("tajne"));
        dialog->findChild<QLineEdit*>("Edit3")->setText(QStringLiteral("tajne"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    QTest::mouseClick(Button("Button8"), Qt::LeftButton);
    EXPECT_FALSE(doctorDialog.isVisible());
    EXPECT_FALSE(state.session.loggedIn);
    EXPECT_EQ(EnabledStates(), loggedOut);
    EXPECT_EQ(StoredUsers()[0].surname.Text(), QStringLiteral("Veselá"));
    EXPECT_TRUE(rec.service.shown.empty());
}

} // namespace

namespace {

// Types the new password into both fields of the dialog that asks for it
// and confirms, or cancels when it is empty.
void AnswerNewPassword(LoginPage& page, const QString& password, int* shown) {
    // Registers the answer for the next PasswordEntryDialog opened from the page; the counter
    // behind shown rises with each answered dialog. An empty password rejects the dialog, and
    // anything else fills both fields and confirms.
    WhenShown<PasswordEntryDialog>(
        page,
        [password](PasswordEntryDialog& dialog) {
            if (password.isEmpty()) {
                dialog.reject();
                return;
            }
            dialog.findChild<QLineEdit*>("PasswordEdit")->setText(password);
            dialog.findChild<QLineEdit*>("PasswordCheckEdit")->setText(password);
            dialog.findChild<QPushButton*>("PasswordConfirmButton")->click();
        },
        shown);
}

TEST_F(LoginPageTest, PasswordSetByTheAdministratorIsReplacedAtTheNextLogin) {
    // Storing a password for anna also marks a change as due for her, which IsDue confirms below.
    ASSERT_TRUE(Succeeded(ResetDoctorPassword(StoredUsers()[0], "docasne")));
    int asked = 0;

    // Cancelling the choice keeps the doctor out.
    AnswerNewPassword(page, QString(), &asked);
    TypeAndLogIn("anna", "docasne");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(state.session.loggedIn);
    EXPECT_EQ(EnabledStates(), loggedOut);
    // A cancelled choice leaves the change still due.
    EXPECT_TRUE(PasswordChangeMarks::IsDue("anna").Value());

    AnswerNewPassword(page, QStringLiteral("vlastni"), &asked);
    TypeAndLogIn("anna", "docasne");
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(state.session.loggedIn);
    // Setting an own password clears the mark. The session then holds the same stored password
    // form as the users file.
    EXPECT_FALSE(PasswordChangeMarks::IsDue("anna").Value());
    EXPECT_EQ(state.session.doctor.password, StoredUsers()[0].password);
    EXPECT_TRUE(rec.service.shown.empty());
    // Logs out so that both passwords can be tried again from a fresh login.
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);

    // His own password lets him in without a question; the one set for
    // him no longer does.
    TypeAndLogIn("anna", "docasne");
    EXPECT_FALSE(state.session.loggedIn);
    EXPECT_EQ(rec.service.Texts(),
              std::vector<QString>{QStringLiteral("Špatné jméno nebo heslo!")});
    TypeAndLogIn("anna", "vlastni");
    EXPECT_TRUE(state.session.loggedIn);
    // The counter stays at 2: a login with the own password opens no dialog.
    EXPECT_EQ(asked, 2);
}

} // namespace
