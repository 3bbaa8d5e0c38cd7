/*
 * Checks the main window as it stands after start-up. It covers the title, the fixed 642x468 frame
 * and its buttons, and the five tab pages with their object names and captions. It also checks
 * that the login page is shown with Edit1 focused and that the shared application state holds its
 * defaults. The two PaintBox displays must show only the grid, and repaint from their backing
 * image. RestoreAndRaise must bring a minimised window back.
 */
#include "MainWindowFixture.h"

#include "measurement/MeasurementPage.h"
#include "widgets/PaintBox.h"

#include <QLineEdit>

#include <QTabWidget>
#include <filesystem>

namespace {

// Grid lines are expected in silver and the background in white.
const QColor silver(192, 192, 192);
const QColor white(255, 255, 255);

// Samples single pixels of a grabbed 600x256 display. (0,255) and (580,15) must lie on the grid.
// (310,0) and (310,14) lie above the highest line, at row 15, so they stay white. (599,100) is
// right of the last column, 580, and (21,100) falls between lines.
void ExpectEmptyDisplayWithGrid(QWidget* display) {
    ASSERT_NE(display, nullptr);
    const QImage shown = display->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(600, 256));
    EXPECT_EQ(shown.pixelColor(0, 255), silver);
    EXPECT_EQ(shown.pixelColor(580, 15), silver);
    EXPECT_EQ(shown.pixelColor(590, 250), white);
    // The last vertical line is column 580 and the highest horizontal line
    // is row 15.
    EXPECT_EQ(shown.pixelColor(599, 100), white);
    EXPECT_EQ(shown.pixelColor(310, 0), white);
    EXPECT_EQ(shown.pixelColor(310, 14), white);
    EXPECT_EQ(shown.pixelColor(310, 235), silver);
    EXPECT_EQ(shown.pixelColor(21, 100), white);
}

} // namespace

using StartUpState = MainWindowFixture;

TEST_F(StartUpState, WindowHasItsFivePagesAndFixedFrame) {
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Vaskolin"));
    EXPECT_EQ(mainWindow->size(), QSize(642, 468));
    // Equal minimum and maximum sizes are what keep the frame from being resized.
    EXPECT_EQ(mainWindow->minimumSize(), mainWindow->maximumSize());
    const Qt::WindowFlags flags = mainWindow->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);

    auto* pages = Find<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 5);
    // The fifth page is named TabSheet6, and names must match exactly. The ampersands in the
    // captions mark Alt shortcuts, e.g. &Pacienti gives Alt+P.
    const char* names[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet6"};
    const QString captions[] = {QStringLiteral("Při&hlášení"), QStringLiteral("&Pacienti"),
                                QStringLiteral("&Měření"), QStringLiteral("&Graf"),
                                QStringLiteral("&Info o měření")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_TRUE(pages->isTabEnabled(i));
    }
}

TEST_F(StartUpState, LoginPageIsActiveWithTheLoginNameFocused) {
    ShowAndActivate();
    auto* pages = Find<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("Edit1"));
    // No message may have been shown during start-up.
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(StartUpState, ApplicationStateHoldsItsStartValues) {
    EXPECT_FALSE(state.session.loggedIn);
    EXPECT_EQ(state.run.curve, nullptr);
    EXPECT_EQ(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.secondCurve, nullptr);
    EXPECT_TRUE(state.run.saved);
    EXPECT_FALSE(state.session.patientLoaded);
    EXPECT_FALSE(state.session.editingPatient);
    EXPECT_FALSE(state.run.inProgress);
    EXPECT_FALSE(state.session.patientDirty);
    EXPECT_EQ(state.session.doctor.timeAxisSeconds, 6);
    EXPECT_EQ(state.run.priorityMode, 1);
    // All five calibration values start at zero.
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(mainWindow->Measurement().Run().IsRunning());
    EXPECT_TRUE(state.run.portName.Empty());
}

TEST_F(StartUpState, BothDisplaysShowOnlyTheGrid) {
    ShowAndActivate();
    ExpectEmptyDisplayWithGrid(Find<PaintBox>("PaintBox1"));
    ExpectEmptyDisplayWithGrid(Find<PaintBox>("PaintBox2"));
}

TEST_F(StartUpState, DisplayRepaintsFromItsImage) {
    ShowAndActivate();
    auto* display = Find<PaintBox>("PaintBox1");
    // Writing straight into the image and only scheduling an update proves the display paints from
    // its image. ClearDisplay must then turn the same pixel back to white.
    display->Image().setPixelColor(310, 100, Qt::black);
    display->update();
    EXPECT_EQ(display->grab().toImage().pixelColor(310, 100), QColor(Qt::black));
    ClearDisplay(*display);
    EXPECT_EQ(display->grab().toImage().pixelColor(310, 100), white);
}

TEST_F(StartUpState, RestoreAndRaiseUnminimisesTheWindow) {
    ShowAndActivate();
    mainWindow->showMinimized();
    // Events are processed so the minimised state takes effect before it is asserted.
    QCoreApplication::processEvents();
    ASSERT_TRUE(mainWindow->isMinimized());
    mainWindow->RestoreAndRaise();
    EXPECT_FALSE(mainWindow->isMinimized());
    EXPECT_TRUE(mainWindow->isVisible());
}
