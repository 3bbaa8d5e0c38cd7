/*
 * Checks where the main window's dialogs appear and that they cannot be minimised on their own.
 * The dialogs tested are the about, doctor, save-measurement and probe-settings dialogs, looked up
 * through the main window. Each one is shown after moving the main window to several places. Some
 * of those places hang off the screen's available area, and there the dialog must still fit on the
 * screen.
 */
#include "MainWindowFixture.h"

#include <QScreen>

#include <vector>

// Every dialog of the main window opens centred over it, wherever the main
// window was moved, and cannot be minimised on its own.
class DialogPlacement : public MainWindowFixture {
protected:
    std::vector<QDialog*> Dialogs() {
        // The three looked up by type are searched among the main window's children; a missing one
        // comes back null, which the first test asserts against.
        return {aboutDialog, mainWindow->findChild<DoctorDialog*>(),
                mainWindow->findChild<SaveMeasurementDialog*>(),
                mainWindow->findChild<ProbeSettingsDialog*>()};
    }
};

TEST_F(DialogPlacement, EachDialogOpensCentredOverTheMainWindowEveryTime) {
    ShowAndActivate();
    const std::vector<QPoint> mainWindowPlaces = {{100, 80}, {30, 20}, {120, 10}};
    for (QDialog* dialog : Dialogs()) {
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(dialog->objectName().toStdString());
        for (const QPoint& place : mainWindowPlaces) {
            mainWindow->move(place);
            // The move must take effect before the dialog is shown, or the centre comparison would
            // test the old place.
            ASSERT_EQ(mainWindow->pos(), place);
            dialog->show();
            EXPECT_EQ(dialog->geometry().center(), mainWindow->geometry().center());
            // Where the user drags it does not count for the next time.
            dialog->move(dialog->pos() + QPoint(100, 50));
            dialog->hide();
        }
    }
}

TEST_F(DialogPlacement, DialogStaysOnTheScreenWhenTheMainWindowHangsOverItsEdge) {
    ShowAndActivate();
    const QRect screen = mainWindow->screen()->availableGeometry();
    for (const QPoint& place :
         {screen.topLeft() - QPoint(400, 300), screen.bottomRight() - QPoint(100, 80)}) {
        mainWindow->move(place);
        for (QDialog* dialog : Dialogs()) {
            SCOPED_TRACE(dialog->objectName().toStdString());
            dialog->show();
            EXPECT_TRUE(screen.contains(dialog->geometry()))
                << dialog->geometry().x() << "," << dialog->geometry().y();
            dialog->hide();
        }
    }
}

TEST_F(DialogPlacement, DialogCannotBeMinimisedOnItsOwn) {
    ShowAndActivate();
    for (QDialog* dialog : Dialogs()) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        dialog->show();
        dialog->setWindowState(Qt::WindowMinimized);
        // qWaitFor gives the window system time to undo the minimise; the dialog must end up not
        // minimised and still visible.
        EXPECT_TRUE(QTest::qWaitFor(
            [dialog] { return !dialog->windowState().testFlag(Qt::WindowMinimized); }));
        EXPECT_TRUE(dialog->isVisible());
        dialog->hide();
    }
}
