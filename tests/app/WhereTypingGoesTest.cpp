#include "MainWindowFixture.h"
#include "ModalDialog.h"

#include "../doctors/StoredUsers.h"
#include "StoreChecks.h"
#include "app/QtMessageService.h"
#include "datamanagement/DataManagementDialog.h"
#include "store/PatientsFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

// A doctor types into whatever has the focus: these tests do the same, and
// look at what was stored or shown.
class WhereTypingGoes : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        StoreAnnaAndBara();
        Session session;
        session.loggedIn = true;
        session.doctor = StoredUsers().at(0);
        PatientRecord patient;
        patient.birthNumber.Set("801231-1234");
        patient.firstName.Set("Jan");
        patient.surname.Set("Novotny");
        ASSERT_TRUE(Stored(SavePatient(session, patient, QStringLiteral("poznámky:\n"))));
    }

    // Types into the widget that has the focus, as a keyboard does.
    static void Type(const QString& text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        TypeText(*focused, text);
    }

    static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        QTest::keyClick(focused, key, modifiers);
    }

    void LogInAsAnna() {
        ShowAndActivate();
        QTest::qWait(20);
        Find<QLineEdit>("Edit1")->setText(QStringLiteral("anna"));
        Find<QLineEdit>("Edit2")->setText(QStringLiteral("tajne"));
        QTest::mouseClick(Find<QPushButton>("Button2"), Qt::LeftButton);
        ASSERT_TRUE(state.session.loggedIn);
    }

    void ClickTab(int index) {
        QTabBar* bar = mainWindow->Pages().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    bool FocusIsInMainWindow() {
        return QTest::qWaitFor([this] {
            return QApplication::activeWindow() == mainWindow.get() &&
                   QApplication::focusWidget() != nullptr &&
                   QApplication::focusWidget()->window() == mainWindow.get();
        });
    }

    std::vector<QString> TextsShown() const { return rec.service.Texts(); }

    // Waits until the dialog just shown takes the keys.
    static bool DialogHasTheFocus(QDialog& dialog) {
        return QTest::qWaitFor(
            [&dialog] {
                return QApplication::focusWidget() != nullptr &&
                       QApplication::focusWidget()->window() == &dialog;
            },
            windowSystemPatience);
    }
};

// Back on the patients page by its tab, by Alt+P, or with a click into the
// right half of the field: the digits typed next find the patient.
TEST_F(WhereTypingGoes, TheBirthNumberFieldTakesTypingHoweverItGotTheFocus) {
    const QString found = QStringLiteral("Nalezen pacient Novotny Jan - souhlasí?");
    LogInAsAnna();
    auto* field = Find<QLineEdit>("MaskEdit1");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"its tab", [this] { ClickTab(1); }},
        {"Alt+P", [this] { QTest::keyClick(mainWindow.get(), Qt::Key_P, Qt::AltModifier); }},
        {"a click into the right half of the field",
         [this, field] {
             ClickTab(1);
             QTest::mouseClick(field, Qt::LeftButton, {},
                               QPoint(field->width() * 3 / 4, field->height() / 2));
         }},
    };
    for (const auto& [how, comeBack] : ways) {
        SCOPED_TRACE(how);
        ClickTab(3);
        ASSERT_EQ(mainWindow->Pages().currentIndex(), 3);
        comeBack();
        ASSERT_EQ(mainWindow->Pages().currentIndex(), 1);
        ASSERT_EQ(QApplication::focusWidget(), field);
        rec.service.shown.clear();
        // "Ne" to the patient found leaves the field empty for the next way.
        rec.service.answers = {MessageAnswer::No};
        Type(QStringLiteral("8012311234"));
        EXPECT_EQ(TextsShown(), std::vector<QString>{found});
        EXPECT_FALSE(state.session.patientLoaded);
    }
}

// The last login is shown: the password typed straight away lands in the
// password field, never after the name on the screen.
TEST_F(WhereTypingGoes, WithTheLastLoginShownThePasswordIsTypedNext) {
    EXPECT_TRUE(Succeeded(WriteLastLogin("anna")));
    ShowAndActivate();
    auto* name = Find<QLineEdit>("Edit1");
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->text() == QStringLiteral("anna"); }));
    Type(QStringLiteral("tajne"));
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(state.session.loggedIn);
    EXPECT_EQ(name->text(), QStringLiteral("anna"));
    EXPECT_TRUE(rec.service.shown.empty()) << rec.service.shown.front().text.toStdString();
}

// "Editovat aktivního uživatele": a new first name is saved without the
// password typed again, and the password still logs in.
TEST_F(WhereTypingGoes, OwnNameChangeNeedsNoPasswordTypedAgain) {
    LogInAsAnna();
    ClickTab(0);
    QObject watch;
    int shown = 0;
    WhenShown<DoctorDialog>(
        watch,
        [](DoctorDialog& dialog) {
            EXPECT_TRUE(DialogHasTheFocus(dialog));
            TypeText(*QApplication::focusWidget(), QStringLiteral("Anička"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            if (dialog.isVisible()) {
                dialog.done(QDialog::Rejected);
            }
        },
        &shown);
    QTest::mouseClick(Find<QPushButton>("Button8"), Qt::LeftButton);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(TextsShown().empty()) << TextsShown().front().toStdString();
    EXPECT_EQ(StoredUsers().at(0).firstName.Text(), QStringLiteral("Anička"));
    EXPECT_EQ(StoredUsers().at(0).password.View(), annaTajneForm);
    // Saving logged him out, as it always did; his password logs him in.
    EXPECT_FALSE(state.session.loggedIn);
    LogInAsAnna();
}

// "Skutečně si přejete neuložit právě provedené změny?" answered "Ano": the
// dialog closes and the keys typed next go to the main window.
TEST_F(WhereTypingGoes, AfterTheRegistrationIsLeftTheMainWindowHasTheFocus) {
    ShowAndActivate();
    QObject watch;
    WhenShown<DoctorDialog>(watch, [](DoctorDialog& dialog) {
        EXPECT_TRUE(DialogHasTheFocus(dialog));
        TypeText(*QApplication::focusWidget(), QStringLiteral("novy"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        TypeText(*QApplication::focusWidget(), QStringLiteral("heslo"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    rec.service.answers = {MessageAnswer::Yes};
    QTest::mouseClick(Find<QPushButton>("Button9"), Qt::LeftButton);
    EXPECT_EQ(TextsShown(), std::vector<QString>{QStringLiteral(
                                "Skutečně si přejete neuložit právě provedené změny?")});
    EXPECT_TRUE(FocusIsInMainWindow());
}

// Closing the window while a patient's details are being entered asks what
// leaving the page asks, and keeps the window and the details.
TEST_F(WhereTypingGoes, ClosingWhileAPatientIsEditedAsksFirst) {
    LogInAsAnna();
    rec.service.answers = {MessageAnswer::Yes};
    Type(QStringLiteral("7505051235"));
    ASSERT_TRUE(state.session.editingPatient);
    Type(QStringLiteral("Eva"));
    rec.service.shown.clear();
    mainWindow->close();
    EXPECT_EQ(TextsShown(), std::vector<QString>{
                                QStringLiteral("Nejprve potvrďte nebo zrušte provedené změny.")});
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(state.session.editingPatient);
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), QStringLiteral("Eva"));
}

// A message box belongs to the main window even while the program is not
// the active one, so it opens over it, not at the screen's centre.
TEST_F(WhereTypingGoes, AMessageBoxOpensOverTheMainWindowWhenTheProgramIsNotActive) {
    ShowAndActivate();
    mainWindow->move(40, 30);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QtMessageService onScreen;
    const ScopedMessageService scope(onScreen);
    QObject watch;
    QWidget* owner = nullptr;
    QPoint centre;
    WhenShown<QMessageBox>(watch, [&](QMessageBox& box) {
        owner = box.parentWidget();
        centre = box.geometry().center();
        box.accept();
    });
    ShowInformation(QStringLiteral("Zpráva"), QStringLiteral("Vaskolin"));
    EXPECT_EQ(owner, mainWindow.get());
    EXPECT_LE((centre - mainWindow->geometry().center()).manhattanLength(), 40);
}

// Neither a message box nor "Správa dat" can be minimised: the window
// manager's request is undone at once.
TEST_F(WhereTypingGoes, NoDialogCanBeMinimised) {
    ShowAndActivate();
    QtMessageService onScreen;
    const ScopedMessageService scope(onScreen);
    DataManagementDialog dataManagement(mainWindow.get());
    QMessageBox box(QMessageBox::Information, QStringLiteral("Vaskolin"), QStringLiteral("Zpráva"),
                    QMessageBox::Ok, mainWindow.get());
    EXPECT_FALSE(dataManagement.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(dataManagement.windowFlags().testFlag(Qt::CustomizeWindowHint));
    for (QDialog* dialog : std::initializer_list<QDialog*>{&dataManagement, &box}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->show();
        dialog->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(QTest::qWaitFor(
            [dialog] { return !dialog->windowState().testFlag(Qt::WindowMinimized); }));
        EXPECT_TRUE(dialog->isVisible());
        dialog->hide();
        EXPECT_TRUE(FocusIsInMainWindow());
    }
}
