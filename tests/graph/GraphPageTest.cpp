/*
 * Exercises the graph page through its named child widgets, its scroll bars and the pixels of the
 * image it draws into. A fixture builds the page over a shared application state and a display
 * image. It feeds the page finished runs, or stored measurements through an injected loader, then
 * reads back ranges, label texts and colours. A derived fixture shows the page with a 200-sample
 * ramp, so that the pointer tip, the two cursors and their table window can be checked as plain
 * sample numbers. Printing and settings tests answer modal dialogs through WhenShown handlers
 * registered before the click that opens them. They write PDF files and per-doctor files into
 * temporary folders and inspect them with poppler tools or byte by byte.
 */
#include "graph/GraphPage.h"
#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "graph/ClinicDialog.h"
#include "graph/CursorLines.h"
#include "graph/PrintSettingsDialog.h"
#include "model/AppState.h"
#include "model/Exceptions.h"
#include "model/PressureCurve.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Entry text added to both measurement lists; each list already holds one built-in entry, so this
// one lands at index 1, which the loader receives as position 0.
const QString stored = QStringLiteral("01.02.2025 10:15");

// Every one of the five channels holds `value`, so all channels fall on one pixel row: at 1:1 a
// value of 100 lands on row 255 - 100 = 155. The time index is cast to 16 bits, which limits the
// useful sample count to 65536.
std::unique_ptr<PressureCurve> FlatCurve(int samples, std::uint16_t value) {
    auto curve = std::make_unique<PressureCurve>(45000.5);
    for (int t = 0; t < samples; ++t) {
        curve->Append(std::uint16_t(t), value, value, value, value, value);
    }
    return curve;
}

// Each test gets a fresh state, display image and page, so zoom, scroll, colours and cursors never
// carry over from one test to the next.
class GraphPageTest : public testing::Test {
protected:
    // Start values, a cleared display and a view reset put the page into the design state that
    // ControlsInTheirDesignState and NothingShownAtTheStart check.
    GraphPageTest() {
        state.SetStartValues();
        ClearDisplay(page.Display());
        page.ResetView();
    }

    // A child missing by name or of another type throws instead of dereferencing null; gtest then
    // fails the test with the control's name in the message.
    template <class T> T& Get(const char* name) {
        T* child = page.findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *child;
    }
    QString LabelText(const char* name) { return Get<QLabel>(name).text(); }
    QScrollBar& Bar(const char* name) { return Get<QScrollBar>(name); }
    void Click(const char* name) { Get<QPushButton>(name).click(); }
    // Returned by reference, so each read sees the display's drawing after the latest action.
    QImage& Picture() { return page.Display().Image(); }

    // A run of `samples` samples, all channels at `value`, has just ended.
    void EndRun(int samples, std::uint16_t value) {
        // TakeNewRun reads the curve from state.run, so the curve must be stored there before the
        // call.
        state.run.curve = FlatCurve(samples, value);
        page.TakeNewRun();
    }

    // One stored measurement in both lists, read by `loader`.
    void AddStoredMeasurement(std::function<bool(PressureCurve&, int)> loader) {
        // Both lists get the entry so either can choose it, while index 0 of each stays its
        // built-in entry.
        Get<QComboBox>("ComboBox1").addItem(stored);
        Get<QComboBox>("ComboBox2").addItem(stored);
        // The wrapper drops the markers argument; tests that need markers install their own
        // loader.
        page.SetMeasurementLoader([loader](PressureCurve& curve, EventMarkers&, int position) {
            return loader(curve, position);
        });
    }

    // After setting the index, the matching page handler is called directly, so the tests do not
    // rely on how the combo box signals are connected.
    void Choose(const char* list, int index) {
        Get<QComboBox>(list).setCurrentIndex(index);
        if (QString::fromLatin1(list) == QLatin1String("ComboBox1")) {
            page.ShowFirstChoice();
        } else {
            page.ShowSecondChoice();
        }
    }

    // Coordinates are display pixels, so column x and row y match the image that Picture returns.
    void MoveMouse(int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&page.Display(), &move);
    }

    // A press and a release at (2, 2) make one full left click on the label, which the colour
    // labels answer by opening the colour dialog.
    void ClickLabel(const char* name) {
        QLabel& label = Get<QLabel>(name);
        const QPointF inside(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, inside, label.mapToGlobal(inside),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, label.mapToGlobal(inside),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &press);
        QApplication::sendEvent(&label, &release);
    }

    // Scans the whole display image; at 1:1 a flat curve gives one pixel per sample, so the count
    // doubles as a count of drawn samples.
    int CountColour(const QColor& colour) {
        int count = 0;
        for (int y = 0; y < Picture().height(); ++y) {
            for (int x = 0; x < Picture().width(); ++x) {
                count += Picture().pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    // Declared first so the recorder exists before the page is built and records every message the
    // page shows.
    MessageRecorder messages;
    // Must precede page: members are initialized in declaration order and the page is given view,
    // run and session from here.
    AppState state;
    // The image the page draws into; it too has to exist before page is constructed.
    QImage graphBitmap = MakeDisplayImage();
    GraphPage page{state.view, state.run, state.session, graphBitmap, nullptr};
};

TEST_F(GraphPageTest, ControlsInTheirDesignState) {
    struct Control {
        const char* name;
        QRect geometry;
        QString text;
    };
    // Geometries are relative to each widget's parent, which is why controls inside the panels
    // have small coordinates.
    const std::vector<Control> controls = {
        {"ScrollBar1", {20, 272, 601, 9}, {}},
        {"ScrollBar2", {20, 288, 601, 9}, {}},
        {"ScrollBar3", {624, 0, 9, 257}, {}},
        {"Label41", {18, 258, 12, 13}, "0"},
        {"Panel8", {440, 304, 89, 129}, {}},
        {"Label39", {6, 5, 60, 20}, "X: 1:1"},
        {"Label40", {7, 29, 55, 20}, "Y: 1:1"},
        {"Button10", {64, 8, 17, 17}, "+"},
        {"Button12", {64, 32, 17, 17}, "-"},
        {"Button19", {8, 56, 17, 17}, "-"},
        {"Button18", {32, 56, 17, 17}, "+"},
        {"Button21", {8, 96, 73, 25}, "&Reset"},
        {"Panel2", {2, 304, 433, 129}, {}},
        {"ComboBox1", {16, 28, 145, 21}, "aktuální měření"},
        {"ComboBox2", {16, 80, 145, 21}, "žádné"},
        {"Label12", {192, 8, 17, 20}, "A"},
        {"Label16", {352, 8, 17, 20}, "E"},
        {"Label17", {376, 8, 55, 20}, "průměr"},
        {"CheckBox1", {192, 32, 17, 17}, {}},
        {"CheckBox6", {392, 32, 17, 17}, {}},
        {"Label45", {112, 60, 80, 17}, "počítat průměr:"},
        {"CheckBox13", {192, 60, 17, 17}, {}},
        {"CheckBox17", {352, 60, 17, 17}, {}},
        {"CheckBox7", {192, 88, 17, 17}, {}},
        {"CheckBox12", {392, 88, 17, 17}, {}},
        {"Label31", {192, 104, 17, 20}, "A"},
        {"Label35", {352, 104, 17, 20}, "E"},
        {"Label36", {376, 104, 55, 20}, "průměr"},
        {"Panel3", {536, 304, 97, 57}, {}},
        {"Label37", {16, 5, 20, 20}, "X:"},
        {"Label9", {37, 9, 58, 16}, "0ms"},
        {"Label38", {16, 32, 20, 20}, "Y:"},
        {"Label10", {37, 36, 58, 16}, "0"},
        {"Button5", {536, 376, 97, 25}, "&Uložit měření"},
        {"Button7", {536, 408, 97, 25}, "&Tisk"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget& widget = Get<QWidget>(c.name);
        EXPECT_EQ(widget.geometry(), c.geometry);
        if (auto* label = qobject_cast<QLabel*>(&widget)) {
            EXPECT_EQ(label->text(), c.text);
        } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
            EXPECT_EQ(button->text(), c.text);
        } else if (auto* list = qobject_cast<QComboBox*>(&widget)) {
            // Each list starts with only its built-in entry and cannot be typed into.
            EXPECT_EQ(list->count(), 1);
            EXPECT_EQ(list->currentText(), c.text);
            EXPECT_FALSE(list->isEditable());
        }
    }
    // The display is 600 by 256 pixels: at 1:1 one column per sample and one row per value from 0
    // at the bottom to 255 at the top.
    EXPECT_EQ(page.Display().geometry(), QRect(20, 2, 600, 256));
    EXPECT_EQ(page.Display().cursor().shape(), Qt::CrossCursor);
    // Label42 is the time at the right edge, Label43 and Label44 the values at the top and bottom
    // of the window.
    EXPECT_EQ(LabelText("Label42"), "6000");
    EXPECT_EQ(LabelText("Label43"), "255");
    EXPECT_EQ(LabelText("Label44"), "0");
    EXPECT_FALSE(Get<QPushButton>("Button5").isEnabled());
    EXPECT_EQ(Get<QLabel>("Label39").font().pointSize(), 12);
    // The large "+" and "-" fit inside their small buttons' frames.
    for (const char* zoom : {"Button10", "Button12", "Button18", "Button19"}) {
        const QPushButton& button = Get<QPushButton>(zoom);
        // tightBoundingRect measures the glyph's drawn ink rather than the font's line box, so the
        // check really is about the visible sign inside a 2-pixel margin.
        const QRect ink = QFontMetrics(button.font()).tightBoundingRect(button.text());
        EXPECT_GT(button.font().pointSize(), Get<QLabel>("Label39").font().pointSize()) << zoom;
        EXPECT_LE(ink.width(), button.width() - 4) << zoom;
        EXPECT_LE(ink.height(), button.height() - 4) << zoom;
    }
    EXPECT_EQ(Get<QLabel>("Label9").font().pointSize(), 10);

    for (const char* bar : {"ScrollBar1", "ScrollBar2", "ScrollBar3"}) {
        EXPECT_EQ(Bar(bar).minimum(), 0);
        EXPECT_EQ(Bar(bar).maximum(), 0);
        EXPECT_EQ(Bar(bar).singleStep(), 1);
    }
    // The time bar pages by 60 samples; the vertical bar moves only one value per page step.
    EXPECT_EQ(Bar("ScrollBar1").pageStep(), 60);
    EXPECT_EQ(Bar("ScrollBar3").pageStep(), 1);
    EXPECT_EQ(Bar("ScrollBar3").orientation(), Qt::Vertical);

    // CheckBox1 to 5 show the first measurement's channels A to E and CheckBox6 its average,
    // CheckBox12 the second measurement's average, and CheckBox13 to 17 choose which channels
    // enter an average.
    for (int i = 1; i <= 17; ++i) {
        const QCheckBox& box = Get<QCheckBox>(("CheckBox" + std::to_string(i)).c_str());
        SCOPED_TRACE(box.objectName().toStdString());
        const bool averaging = i >= 13;
        // Every box except the two average boxes, 6 and 12, starts checked, so both measurements
        // show all channels and no average.
        EXPECT_EQ(box.isChecked(), i != 6 && i != 12);
        // The averaging row starts disabled, since no average is shown, and it alone takes Tab
        // focus.
        EXPECT_EQ(box.isEnabled(), !averaging);
        EXPECT_TRUE(box.text().isEmpty());
        EXPECT_EQ(bool(box.focusPolicy() & Qt::TabFocus), averaging);
    }
    struct Colour {
        const char* label;
        QColor colour;
    };
    // The first measurement's labels default to black with a red average, the second's to navy
    // with a teal-grey average; clicking any of them opens the colour dialog.
    for (const Colour& c : std::vector<Colour>{{"Label12", Qt::black},
                                               {"Label16", Qt::black},
                                               {"Label17", QColor(255, 0, 0)},
                                               {"Label31", QColor(0, 0, 128)},
                                               {"Label35", QColor(0, 0, 128)},
                                               {"Label36", QColor(64, 128, 128)}}) {
        QLabel& label = Get<QLabel>(c.label);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.colour) << c.label;
        EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor) << c.label;
        EXPECT_EQ(label.font().pointSize(), 12) << c.label;
    }
}

TEST_F(GraphPageTest, NothingShownAtTheStart) {
    // A freshly cleared image of the same size is the reference for an empty display.
    QImage grid = MakeDisplayImage();
    ClearDisplayImage(grid);
    EXPECT_EQ(Picture(), grid);
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 0);
    EXPECT_EQ(Bar("ScrollBar2").maximum(), 0);
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 0);
    EXPECT_EQ(LabelText("Label43"), "255");
    EXPECT_EQ(LabelText("Label44"), "0");
    // No curve exists until a run ends or a stored measurement is chosen.
    EXPECT_EQ(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.scaleX, 1.0f);
    EXPECT_EQ(state.view.scaleY, 1.0f);
}

TEST_F(GraphPageTest, VerticalZoomInFromOneToOneShowsTheValuesFromZeroUp) {
    // Only after the run ends is there a curve, so only then do the zoom clicks give the vertical
    // bar a range.
    EndRun(100, 100);
    Click("Button10");
    EXPECT_EQ(LabelText("Label40"), "Y: 2:1");
    // At 2:1 only 128 of the 256 values fit, so the bar runs from 0 to 255 - 128 = 127, and it
    // starts at its maximum.
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 127);
    EXPECT_EQ(Bar("ScrollBar3").value(), 127);
    EXPECT_EQ(LabelText("Label43"), "127");
    EXPECT_EQ(LabelText("Label44"), "0");
    // At its maximum the window shows 0 to 127, and value 100 lands on row 255 - 2 * 100 = 55.
    EXPECT_EQ(Picture().pixelColor(50, 255 - 200), Qt::black);

    // The vertical bar runs against the values: 0 scrolls to the top of the range, 127 to 254,
    // where the curve at 100 is out of sight.
    Bar("ScrollBar3").setValue(0);
    EXPECT_EQ(LabelText("Label43"), "254");
    EXPECT_EQ(LabelText("Label44"), "127");
    EXPECT_EQ(CountColour(Qt::black), 0) << "the curve at 100 lies below the window";
}

TEST_F(GraphPageTest, ZoomButtonsAtTheEndsOfTheirRanges) {
    EndRun(100, 100);
    // Button19 zooms the time axis out one step per click and Button18 in; two clicks from 1:1
    // reach 1:3.
    Click("Button19");
    Click("Button19");
    EXPECT_EQ(LabelText("Label39"), "X: 1:3");
    // At 1:3 the 600 columns cover 1800 samples of 10 ms, so the right-edge time is about 18000
    // ms.
    EXPECT_EQ(LabelText("Label42"), "17999");
    // Twenty clicks are more than needed, so the inner limit of 15:1 is reached and held.
    for (int i = 0; i < 20; ++i) {
        Click("Button18");
    }
    EXPECT_EQ(LabelText("Label39"), "X: 15:1");
    EXPECT_EQ(LabelText("Label42"), "400");
    Click("Button18");
    EXPECT_EQ(LabelText("Label39"), "X: 15:1");
    // Forty clicks overshoot again, reaching and holding the outer limit of 1:15.
    for (int i = 0; i < 40; ++i) {
        Click("Button19");
    }
    EXPECT_EQ(LabelText("Label39"), "X: 1:15");
    EXPECT_EQ(LabelText("Label42"), "89999");

    // Twelve clicks pass the vertical limit of 10:1, where about 26 values fit and the bar's
    // maximum becomes 229.
    for (int i = 0; i < 12; ++i) {
        Click("Button10");
    }
    EXPECT_EQ(LabelText("Label40"), "Y: 10:1");
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 229);
    // Fifteen clicks step back past 1:1 down to the lower limit of 1:3, where the whole range fits
    // and the bar has nothing to scroll.
    for (int i = 0; i < 15; ++i) {
        Click("Button12");
    }
    EXPECT_EQ(LabelText("Label40"), "Y: 1:3");
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 0);
    EXPECT_EQ(LabelText("Label43"), "764");
}

TEST_F(GraphPageTest, VerticalZoomWithNothingShownKeepsTheRangeEmpty) {
    // With nothing shown the vertical range stays empty even though the zoom label and the top
    // value change.
    Click("Button10");
    EXPECT_EQ(LabelText("Label40"), "Y: 2:1");
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 0);
    EXPECT_EQ(Bar("ScrollBar3").value(), 0);
    EXPECT_EQ(LabelText("Label43"), "127");
}

TEST_F(GraphPageTest, ResetGoesBackToOneToOneAtPositionZero) {
    // Zoom, scroll and a pointer readout are set first, so Reset has something to undo in each of
    // them.
    EndRun(1000, 100);
    Click("Button18");
    Click("Button10");
    Click("Button10");
    Bar("ScrollBar1").setValue(300);
    MoveMouse(100, 100);
    // Confirms the readout changed, otherwise checking it after the reset would prove nothing.
    ASSERT_NE(LabelText("Label9"), "0ms");

    Click("Button21");
    EXPECT_EQ(LabelText("Label39"), "X: 1:1");
    EXPECT_EQ(LabelText("Label40"), "Y: 1:1");
    EXPECT_EQ(LabelText("Label42"), "6000");
    EXPECT_EQ(LabelText("Label43"), "255");
    EXPECT_EQ(LabelText("Label44"), "0");
    EXPECT_EQ(LabelText("Label9"), "0ms");
    EXPECT_EQ(LabelText("Label10"), "0");
    EXPECT_EQ(Bar("ScrollBar1").value(), 0);
    // Reset keeps the range of the 1000-sample curve and only moves back to position 0.
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 999);
    EXPECT_EQ(Bar("ScrollBar3").value(), 0);
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 0);
    // Every zoom term is 1 after a reset, hence the sum of 4.
    EXPECT_EQ(state.view.zoomXNumerator + state.view.zoomXDenominator + state.view.zoomYNumerator +
                  state.view.zoomYDenominator,
              4);
    // Row 155 is value 100 at 1:1; column 0 shows sample 0 again.
    EXPECT_EQ(Picture().pixelColor(0, 155), Qt::black);
}

TEST_F(GraphPageTest, EndOfARunShowsACopyOfIt) {
    EndRun(300, 100);
    ASSERT_NE(state.view.firstCurve, nullptr);
    // The page draws its own copy: the pointer differs from the run's curve, while the samples
    // compare equal.
    EXPECT_NE(state.view.firstCurve.get(), state.run.curve.get());
    EXPECT_EQ(state.view.firstCurve->recorded, state.run.curve->recorded);
    // The bar's maximum is the sample count minus one, so any sample can be scrolled to column 0.
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 299);
    EXPECT_EQ(Picture().pixelColor(0, 155), Qt::black);
    EXPECT_EQ(Picture().pixelColor(299, 155), Qt::black);
    // At 1:1 the 300 samples fill columns 0 to 299, so column 300 stays empty.
    EXPECT_NE(Picture().pixelColor(300, 155), Qt::black);

    // A second run replaces the first; the scroll position stays unless
    // the new run is shorter.
    Bar("ScrollBar1").setValue(250);
    EndRun(200, 50);
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 199);
    // Position 250 is past the new maximum of 199 and is clamped to it.
    EXPECT_EQ(Bar("ScrollBar1").value(), 199);
    EXPECT_EQ(Picture().pixelColor(0, 205), Qt::black);
    // At position 199 only the last sample, value 50 on row 205, is in view, and all five channels
    // share that single pixel.
    EXPECT_EQ(CountColour(Qt::black), 1);
}

TEST_F(GraphPageTest, EndOfARunShowsItEvenWhenAStoredMeasurementWasChosen) {
    AddStoredMeasurement([](PressureCurve& curve, int) {
        for (std::uint16_t t = 0; t < 50; ++t) {
            curve.Append(t, 30, 30, 30, 30, 30);
        }
        return true;
    });
    Choose("ComboBox1", 1);
    ASSERT_NE(state.view.firstCurve, nullptr);
    // The stored curve of value 30 draws on row 255 - 30 = 225.
    ASSERT_EQ(Bar("ScrollBar1").maximum(), 49);
    ASSERT_EQ(Picture().pixelColor(10, 225), Qt::black);

    EndRun(300, 100);
    QComboBox& firstList = Get<QComboBox>("ComboBox1");
    // The end of a run puts the first list back on its built-in entry.
    EXPECT_EQ(firstList.currentIndex(), 0);
    EXPECT_EQ(firstList.currentText(), QStringLiteral("aktuální měření"));
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.firstCurve->recorded, state.run.curve->recorded);
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 299);
    EXPECT_EQ(Picture().pixelColor(299, 155), Qt::black);
    // The run's curve replaces the stored one instead of being drawn beside it.
    EXPECT_NE(Picture().pixelColor(10, 225), Qt::black) << "the stored curve is gone";
}

TEST_F(GraphPageTest, ReadoutAfterARunEnds) {
    // Zoom 1:3 before any run: column 3 then holds sample 3 * 3 = 9, read as 90 ms, and row 0
    // reads the top value 255.
    Click("Button19");
    Click("Button19");
    MoveMouse(3, 0);
    EXPECT_EQ(LabelText("Label9"), "90ms") << "the sample drawn in that column";
    EXPECT_EQ(LabelText("Label10"), "255");
    EndRun(100, 100);
    // The readout and the scale labels stay until the pointer or a scroll
    // position moves.
    EXPECT_EQ(LabelText("Label9"), "90ms");
    EXPECT_EQ(LabelText("Label10"), "255");
    EXPECT_EQ(LabelText("Label42"), "17999");
    // Still at 1:3, scrolling to 50 and moving to column 3 reads sample 50 + 9 = 59, i.e. 590 ms.
    Bar("ScrollBar1").setValue(50);
    MoveMouse(3, 0);
    EXPECT_EQ(LabelText("Label9"), "590ms") << "the measurement's own time, as in the tip";
    // Column 100 is sample 50 + 300 = 350, i.e. 3500 ms, and the bottom row 255 reads value 0.
    MoveMouse(100, 255);
    EXPECT_EQ(LabelText("Label9"), "3500ms");
    EXPECT_EQ(LabelText("Label10"), "0");
}

TEST_F(GraphPageTest, EmptyRunGivesAnEmptyCurve) {
    EndRun(0, 0);
    // An empty run still produces a curve object, only an empty one.
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_TRUE(state.view.firstCurve->empty());
    // With zero samples the maximum stays 0 rather than going to -1.
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 0);
    EXPECT_EQ(CountColour(Qt::black), 0);
}

TEST_F(GraphPageTest, SecondListLoadsAndRemovesAStoredMeasurement) {
    std::vector<int> positions;
    // Records each position the page asks for, so the test can check both the value and the number
    // of loads.
    AddStoredMeasurement([&](PressureCurve& curve, int position) {
        positions.push_back(position);
        for (std::uint16_t t = 0; t < 400; ++t) {
            curve.Append(t, 30, 30, 30, 30, 30);
        }
        return true;
    });
    // Zooming before loading lets the new curve give the vertical bar a range.
    Click("Button10"); // 2:1
    Choose("ComboBox2", 1);
    // Index 1 of the second list is asked for as position 0, exactly once.
    EXPECT_EQ(positions, std::vector<int>{0});
    ASSERT_NE(state.view.secondCurve, nullptr);
    EXPECT_EQ(Bar("ScrollBar2").maximum(), 399);
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 127);
    // Loaded after the zoom, the vertical bar sits at 0, the top window of 127 to 254, where value
    // 30 is out of sight.
    EXPECT_EQ(Bar("ScrollBar3").value(), 0);
    EXPECT_EQ(CountColour(QColor(0, 0, 128)), 0) << "the bottom row shows 127";
    Bar("ScrollBar3").setValue(127);
    // At position 127 the window shows 0 to 127 and value 30 lands on row 255 - 2 * 30 = 195, in
    // the second measurement's navy.
    EXPECT_EQ(Picture().pixelColor(10, 255 - 60), QColor(0, 0, 128));

    // Scrolled first, so that the reset of the bar on removal can be seen.
    Bar("ScrollBar2").setValue(300);
    // Choosing the built-in entry, index 0, removes the second curve.
    Choose("ComboBox2", 0);
    EXPECT_EQ(state.view.secondCurve, nullptr);
    EXPECT_EQ(Bar("ScrollBar2").maximum(), 0);
    EXPECT_EQ(Bar("ScrollBar2").value(), 0);
    // No curve is left at all, so the vertical range collapses as in
    // VerticalZoomWithNothingShownKeepsTheRangeEmpty.
    EXPECT_EQ(Bar("ScrollBar3").maximum(), 0);
    EXPECT_EQ(CountColour(QColor(0, 0, 128)), 0);
}

TEST_F(GraphPageTest, SameStoredMeasurementInBothListsIsDrawnTwice) {
    AddStoredMeasurement([](PressureCurve& curve, int) {
        for (std::uint16_t t = 0; t < 20; ++t) {
            curve.Append(t, 30, 0, 0, 0, 0);
        }
        return true;
    });
    Choose("ComboBox1", 1);
    Choose("ComboBox2", 1);
    ASSERT_NE(state.view.firstCurve, nullptr);
    ASSERT_NE(state.view.secondCurve, nullptr);
    // The loader runs once for each list, so each list holds its own curve object.
    EXPECT_NE(state.view.firstCurve.get(), state.view.secondCurve.get());
    // Scrolling only the first curve by 10 puts its samples 10 to 19 into columns 0 to 9, while
    // the second still fills columns 0 to 19.
    Bar("ScrollBar1").setValue(10);
    // Column 9 is black, so where both measurements fall on one pixel the first measurement's
    // colour is on top.
    EXPECT_EQ(Picture().pixelColor(9, 225), Qt::black);
    EXPECT_EQ(Picture().pixelColor(10, 225), QColor(0, 0, 128));
    EXPECT_EQ(Picture().pixelColor(19, 225), QColor(0, 0, 128));
}

TEST_F(GraphPageTest, MeasurementThatCannotBeLoadedShowsNothing) {
    EndRun(100, 100);
    // This loader fails for every position.
    AddStoredMeasurement([](PressureCurve&, int) { return false; });
    Choose("ComboBox1", 1);
    // The failed load also drops the run that was shown before.
    EXPECT_EQ(state.view.firstCurve, nullptr);
    // The list keeps the failed choice instead of falling back to the built-in entry.
    EXPECT_EQ(Get<QComboBox>("ComboBox1").currentIndex(), 1);
    EXPECT_EQ(Bar("ScrollBar1").maximum(), 0);
    EXPECT_EQ(CountColour(Qt::black), 0);
    // A failed load shows no message.
    EXPECT_TRUE(messages.service.shown.empty());
}

TEST_F(GraphPageTest, AverageBoxesFollowTheAverageCurves) {
    EndRun(50, 100);
    // CheckBox6 and CheckBox12 show the two averages; the averaging boxes are enabled while at
    // least one average is shown.
    QCheckBox& average1 = Get<QCheckBox>("CheckBox6");
    QCheckBox& average2 = Get<QCheckBox>("CheckBox12");
    QCheckBox& channelC = Get<QCheckBox>("CheckBox15");
    average1.click();
    EXPECT_TRUE(channelC.isEnabled());
    // Red is the first average's colour, and it is drawn over the five black channels on row 155.
    EXPECT_EQ(Picture().pixelColor(10, 155), QColor(255, 0, 0)) << "the average on top";
    channelC.click();
    EXPECT_FALSE(channelC.isChecked());
    average2.click();
    average1.click();
    // Turning off the first average leaves the boxes enabled because the second average is still
    // shown.
    EXPECT_TRUE(channelC.isEnabled()) << "the second average is still shown";
    average2.click();
    EXPECT_FALSE(channelC.isEnabled());
    // Disabling the boxes keeps their check state, so C stays unchecked.
    EXPECT_FALSE(channelC.isChecked());
    EXPECT_TRUE(Get<QCheckBox>("CheckBox13").isChecked());
}

TEST_F(GraphPageTest, AverageOfAAndCLiesAt16) {
    // Built by hand, since FlatCurve cannot give the channels different values.
    state.run.curve = std::make_unique<PressureCurve>(0.0);
    for (std::uint16_t t = 0; t < 10; ++t) {
        // Channels A to E hold 10, 200, 21, 0 and 0.
        state.run.curve->Append(t, 10, 200, 21, 0, 0);
    }
    page.TakeNewRun();
    // Hides channels A to E, shows the first average with CheckBox6, and unchecks B, D and E in
    // the averaging row, leaving only A and C.
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                            "CheckBox6", "CheckBox14", "CheckBox16", "CheckBox17"}) {
        Get<QCheckBox>(box).click();
    }
    EXPECT_EQ(CountColour(Qt::black), 0) << "channels hidden";
    EXPECT_EQ(CountColour(QColor(255, 0, 0)), 10);
    // (10 + 21) / 2 = 15.5 is drawn on row 255 - 16, so the half rounds up; one red pixel per
    // sample gives 10.
    EXPECT_EQ(Picture().pixelColor(5, 255 - 16), QColor(255, 0, 0));
}

TEST_F(GraphPageTest, HiddenCurvesAreNotDrawn) {
    EndRun(50, 100);
    // CheckBox1 to 4 hide the first measurement's channels A to D.
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"}) {
        Get<QCheckBox>(box).click();
    }
    // E alone remains, one black pixel for each of the 50 samples.
    EXPECT_EQ(CountColour(Qt::black), 50) << "channel E still shown";
    Get<QCheckBox>("CheckBox5").click();
    EXPECT_EQ(CountColour(Qt::black), 0);
}

TEST_F(GraphPageTest, ColourDialogSetsTheCurvesColour) {
    EndRun(50, 100);
    const QColor green(0, 160, 0);
    WhenShown<QColorDialog>(page, [&](QColorDialog& dialog) {
        // The dialog opens on the label's current colour, black for E.
        EXPECT_EQ(dialog.currentColor(), QColor(Qt::black));
        dialog.setCurrentColor(green);
        dialog.accept();
    });
    ClickLabel("Label16");
    EXPECT_EQ(Get<QLabel>("Label16").palette().color(QPalette::WindowText), green);
    EXPECT_EQ(Picture().pixelColor(10, 155), green) << "E is drawn over A to D";
    // Hiding E uncovers A to D on the same pixel, still black.
    Get<QCheckBox>("CheckBox5").click();
    EXPECT_EQ(Picture().pixelColor(10, 155), Qt::black);
    // Showing E again brings back the green.
    Get<QCheckBox>("CheckBox5").click();
    EXPECT_EQ(Picture().pixelColor(10, 155), green);
}

TEST_F(GraphPageTest, CancelledColourDialogKeepsTheColourButRedraws) {
    EndRun(50, 100);
    // With no curve any redraw leaves the display blank, which shows that a redraw happened even
    // though no colour changed.
    state.view.firstCurve.reset(); // so that a redraw shows a change
    WhenShown<QColorDialog>(page, [](QColorDialog& dialog) {
        dialog.setCurrentColor(Qt::green);
        dialog.reject();
    });
    ClickLabel("Label36");
    // Label36, the second average's colour, keeps its default after the dialog is rejected.
    EXPECT_EQ(Get<QLabel>("Label36").palette().color(QPalette::WindowText), QColor(64, 128, 128));
    EXPECT_EQ(CountColour(Qt::black), 0);
    // The dialog is closed by the time the click returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The tests run with no print system to reach: a clinic without a printer.
const Message noPrinterWarning = {
    QStringLiteral("Chyba přístupu k tisku. Pravděpodobně není nainstalována tiskárna."),
    QStringLiteral("Chyba!"),
    MessageIcon::Warning,
    MessageButtons::Ok,
    MessageAnswer::Ok,
    QStringLiteral("Není nastavena žádná tiskárna: tiskový systém (CUPS) nemá žádnou tiskovou "
                   "frontu. Tisknout lze jen do souboru PDF.")};

TEST_F(GraphPageTest, CancelledPrintDialogPrintsNothingAndLeavesNoDialog) {
    bool shown = false;
    // The handler only marks that the dialog came up and then cancels it.
    WhenShown<QPrintDialog>(page, [&](QPrintDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    Click("Button7");
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(page.findChildren<QPrintDialog*>().isEmpty());
    // The no-printer warning comes before the dialog, so it is recorded even when the print is
    // cancelled.
    EXPECT_EQ(messages.service.shown, std::vector<Message>{noPrinterWarning});
}

// The print dialog on a machine without printers offers a PDF file; the
// test types its name and confirms.
void PrintToFileFromTheDialog(QObject& context, const QString& file) {
    // The handler must be registered before the click that opens the dialog; it finds the file
    // name field by its object name.
    WhenShown<QPrintDialog>(context, [file](QPrintDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(name, nullptr);
        name->setText(file);
        dialog.accept();
    });
}

TEST_F(GraphPageTest, PrintsToAPdfFileChosenInTheDialog) {
    TempWorkDir dir;
    EndRun(100, 100);
    // A loaded patient with a surname and birth number is set up before printing.
    state.session.patientLoaded = true;
    state.session.patient.surname.SetText(QStringLiteral("Novák"));
    state.session.patient.birthNumber.SetText(QStringLiteral("800101-1234"));
    const QString file = QString::fromStdString((dir.Path() / "curve.pdf").string());
    PrintToFileFromTheDialog(page, file);
    Click("Button7");
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const QString title = QStringLiteral("Vaskolin");
    // A PDF text string in UTF-16 starts with the bytes FE FF and stores each character
    // big-endian, so each character of this ASCII title becomes a zero byte followed by its code;
    // the length of 10 covers the eight characters of the key and the two marker bytes.
    QByteArray utf16 = QByteArray("/Title (\xfe\xff", 10);
    for (const QChar c : title) {
        utf16.append('\0').append(char(c.unicode()));
    }
    EXPECT_TRUE(bytes.contains(utf16)) << "the job is titled Vaskolin";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No print dialog is left behind as a child of the page.
    EXPECT_TRUE(page.findChildren<QPrintDialog*>().isEmpty());
}

// The user's home and documents folder, as the desktop's user-dirs.dirs
// names it, for the length of a test.
class UserDocuments {
public:
    // Points HOME and XDG_CONFIG_HOME at folders under `home`, where user-dirs.dirs names
    // Dokumenty as the documents folder; `documentsExist` decides whether that folder is created.
    // The previous values are read first, for the destructor.
    explicit UserDocuments(const std::filesystem::path& home, bool documentsExist)
        : oldHome(qgetenv("HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME")) {
        std::filesystem::create_directories(home / "nastaveni");
        WriteWholeFile(home / "nastaveni" / "user-dirs.dirs",
                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
        if (documentsExist) {
            std::filesystem::create_directory(home / "Dokumenty");
        }
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "nastaveni").string()));
    }
    // Puts back the values read in the constructor.
    ~UserDocuments() {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // Copying is deleted because a copy would put the old environment back a second time.
    UserDocuments(const UserDocuments&) = delete;
    UserDocuments& operator=(const UserDocuments&) = delete;

private:
    QByteArray oldHome;
    QByteArray oldConfig;
};

// What the print dialogs offer as their file, each dialog answered by `act`.
std::vector<QString> OfferedFiles(QObject& context, const std::function<void()>& open,
                                  const std::vector<std::function<void(QPrintDialog&)>>& acts) {
    // Each act gets its own WhenShown handler registered just before `open`, so the n-th opening
    // is answered by the n-th act. The file name is recorded before the act can change it.
    std::vector<QString> offered;
    for (const auto& act : acts) {
        WhenShown<QPrintDialog>(context, [&offered, act](QPrintDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            offered.push_back(name->text());
            act(dialog);
        });
        open();
    }
    return offered;
}

// The act for a dialog that is only looked at and then closed.
void Cancel(QPrintDialog& dialog) {
    dialog.reject();
}

// The run, with no patient open, started on 15 March 2023 at noon.
TEST_F(GraphPageTest, PrintDialogOffersTheDocumentsFolderThenTheFolderLastPrintedTo) {
    TempWorkDir dir;
    // Starts with a Documents folder present.
    const UserDocuments user(dir.Path() / "home", true);
    EndRun(100, 100);
    // With no patient open, the proposed file name is built from the run; the same name is
    // proposed in whichever folder is offered.
    const std::string named = "Vaskolin_2023-03-15_1200.pdf";
    const QString inDocuments =
        QString::fromStdString((dir.Path() / "home" / "Dokumenty" / named).string());
    const QString chosen = QString::fromStdString((dir.Path() / "kontrola.pdf").string());
    const QString inChosenFolder = QString::fromStdString((dir.Path() / named).string());
    const auto offered =
        OfferedFiles(page, [this] { Click("Button7"); },
                     {Cancel,
                      [&](QPrintDialog& dialog) {
                          dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(chosen);
                          dialog.accept();
                      },
                      Cancel, Cancel});
    // Cancelling keeps the folder; the accepted print into another folder moves later offers
    // there, with the proposed name rather than the name chosen.
    const std::vector<QString> expected = {inDocuments, inDocuments, inChosenFolder,
                                           inChosenFolder};
    EXPECT_EQ(offered, expected);
    // The printed file carries read and write permission for its owner and nothing more.
    EXPECT_EQ(QFile::permissions(chosen),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Cancelled dialogs leave no file in the offered folder.
    EXPECT_FALSE(QFile::exists(inDocuments));
    EXPECT_FALSE(QFile::exists(QDir::current().absoluteFilePath(QString::fromStdString(named))))
        << "nothing goes into the program's own folder";
    EXPECT_EQ(messages.service.shown, std::vector<Message>(4, noPrinterWarning))
        << "each print says first that no printer is set up";
}

TEST_F(GraphPageTest, ReportDialogOffersTheHomeWithoutDocumentsThenTheFolderLastPrintedTo) {
    TempWorkDir dir;
    // Starts without a Documents folder this time.
    const UserDocuments user(dir.Path() / "home", false);
    EndRun(100, 100);
    const auto openReport = [this] { page.PrintReport(); };
    // The report's proposed name is the graph print's name with a -protokol suffix, offered in the
    // home folder.
    const QString inHome = QString::fromStdString(
        (dir.Path() / "home" / "Vaskolin_2023-03-15_1200-protokol.pdf").string());
    EXPECT_EQ(OfferedFiles(page, openReport, {Cancel}), std::vector<QString>{inHome});

    // A graph print into this new folder then moves the report dialog's offer there as well, so
    // both kinds of print share one last folder.
    std::filesystem::create_directory(dir.Path() / "tisky");
    PrintToFileFromTheDialog(page,
                             QString::fromStdString((dir.Path() / "tisky" / "graf.pdf").string()));
    Click("Button7");
    EXPECT_EQ(OfferedFiles(page, openReport, {Cancel}),
              std::vector<QString>{QString::fromStdString(
                  (dir.Path() / "tisky" / "Vaskolin_2023-03-15_1200-protokol.pdf").string())});
}

TEST_F(GraphPageTest, UnusablePrinterRaisesThePrinterError) {
    // The file lies in a folder that does not exist, so the print cannot open its output.
    PrintToFileFromTheDialog(page, QStringLiteral("/nonexistent-directory/curve.pdf"));
    // Called directly: the program-wide handler catches what leaves a click.
    EXPECT_THROW(page.Print(), EPrinter);
    // No file appears and no print dialog stays open after the throw.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-directory/curve.pdf")));
    EXPECT_TRUE(page.findChildren<QPrintDialog*>().isEmpty());
}

TEST_F(GraphPageTest, ColoursAreKeptForTheDoctorAndComeBackAtHisLogin) {
    TempWorkDir work;
    // Colours are kept in data/<doctor's folder>/barvy.per, relative to the temporary working
    // folder.
    std::filesystem::create_directories("data/4");
    state.session.loggedIn = true;
    state.session.doctor.directory.Set("4");
    WhenShown<QColorDialog>(page, [](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.accept();
    });
    ClickLabel("Label14"); // the first measurement's C, the third curve
    ASSERT_TRUE(std::filesystem::exists("data/4/barvy.per"));
    const std::string bytes = ReadWholeFile("data/4/barvy.per");
    // The file is 48 bytes long; each colour takes four bytes: red, green, blue and a zero byte.
    ASSERT_EQ(bytes.size(), 48u);
    // Label14 is the third curve, so its colour sits at bytes 8 to 11.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x0A\x14\x1E\x00", 4));
    // The whole set is written, not just the changed colour: the first average's default red sits
    // at bytes 20 to 23.
    EXPECT_EQ(bytes.substr(20, 4), std::string("\xFF\x00\x00\x00", 4)); // average: red

    // The next login, in a program started afresh.
    QImage otherBitmap = MakeDisplayImage();
    // A new page starts with its own colours until LoadDoctorColours reads the file.
    GraphPage next{state.view, state.run, state.session, otherBitmap, nullptr};
    const auto colour = [&](const char* label) {
        return next.findChild<QLabel*>(QString::fromLatin1(label))
            ->palette()
            .color(QPalette::WindowText);
    };
    EXPECT_EQ(colour("Label14"), QColor(Qt::black));
    next.LoadDoctorColours();
    EXPECT_EQ(colour("Label14"), QColor(10, 20, 30));
    // Only the colour that was chosen differs from the defaults.
    EXPECT_EQ(colour("Label12"), QColor(Qt::black));

    // A damaged file gives the page's own colours.
    WriteWholeFile("data/4/barvy.per", bytes.substr(0, 47));
    state.session.doctor.directory.Set("4");
    GraphPage third{state.view, state.run, state.session, otherBitmap, nullptr};
    third.LoadDoctorColours();
    EXPECT_EQ(
        third.findChild<QLabel*>(QStringLiteral("Label14"))->palette().color(QPalette::WindowText),
        QColor(Qt::black));
    // Neither loading nor the damaged file shows a message.
    EXPECT_TRUE(messages.service.shown.empty());
}

TEST_F(GraphPageTest, NextDoctorGetsHisOwnColoursAndKeepsThemInHisOwnFile) {
    TempWorkDir work;
    std::filesystem::create_directories("data/4");
    std::filesystem::create_directories("data/5");
    // Sets the session to the doctor and reloads the colours, as a login would.
    const auto logIn = [&](const char* directory) {
        state.session.loggedIn = true;
        state.session.doctor.directory.Set(directory);
        page.LoadDoctorColours();
    };
    // Registers the dialog's answer before clicking, since the dialog is modal.
    const auto choose = [&](const char* label, const QColor& chosen) {
        WhenShown<QColorDialog>(page, [chosen](QColorDialog& dialog) {
            dialog.setCurrentColor(chosen);
            dialog.accept();
        });
        ClickLabel(label);
    };
    const auto colour = [&](const char* label) {
        return Get<QLabel>(label).palette().color(QPalette::WindowText);
    };
    EndRun(50, 100);

    logIn("4");
    choose("Label16", QColor(10, 20, 30)); // the first measurement's E
    const std::string first = ReadWholeFile("data/4/barvy.per");
    state.session.loggedIn = false;

    // The next doctor has chosen no colours: he sees the page's own.
    logIn("5");
    EXPECT_EQ(colour("Label16"), QColor(Qt::black));
    // Loading the colours redraws the curve, and E is black again at row 155.
    EXPECT_EQ(Picture().pixelColor(10, 155), QColor(Qt::black)) << "redrawn in his colours";
    // Loading finds no file and does not create one.
    EXPECT_FALSE(std::filesystem::exists("data/5/barvy.per"));

    // What he chooses is his alone: his file holds none of the first
    // doctor's colours, whose file stays as it was.
    choose("Label12", QColor(40, 50, 60));
    const std::string second = ReadWholeFile("data/5/barvy.per");
    ASSERT_EQ(second.size(), 48u);
    // Offset 0 holds the first curve, A, in the colour just chosen.
    EXPECT_EQ(second.substr(0, 4), std::string("\x28\x32\x3C\x00", 4));
    // Offset 16 holds the fifth curve, E, in the default black, not the first doctor's colour.
    EXPECT_EQ(second.substr(16, 4), std::string("\x00\x00\x00\x00", 4)) << "E: black";
    // The first doctor's file is byte for byte unchanged.
    EXPECT_EQ(ReadWholeFile("data/4/barvy.per"), first);

    // Back to the first doctor: his colours, not the second one's.
    logIn("4");
    EXPECT_EQ(colour("Label16"), QColor(10, 20, 30));
    EXPECT_EQ(colour("Label12"), QColor(Qt::black));
    EXPECT_TRUE(messages.service.shown.empty());
}

TEST_F(GraphPageTest, ColoursChosenWithoutALoginAreNotStored) {
    TempWorkDir work;
    std::filesystem::create_directories("data/4");
    // A doctor folder is set but loggedIn stays false.
    state.session.doctor.directory.Set("4");
    WhenShown<QColorDialog>(page, [](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.accept();
    });
    ClickLabel("Label14");
    // No colour file is written without a login.
    EXPECT_FALSE(std::filesystem::exists("data/4/barvy.per"));
}

// A curve whose channel A is its time index, B twice that, C to E fixed.
std::unique_ptr<PressureCurve> RampCurve(int samples) {
    auto curve = std::make_unique<PressureCurve>(45000.5);
    for (int t = 0; t < samples; ++t) {
        curve->Append(std::uint16_t(t), std::uint16_t(t), std::uint16_t(2 * t), 5, 6, 7);
    }
    return curve;
}

class GraphReadingsTest : public GraphPageTest {
protected:
    // Each test starts with the 200-sample ramp as the current run and the page shown, since
    // isVisible and grab only reflect a displayed window.
    GraphReadingsTest() {
        state.run.curve = RampCurve(200);
        page.TakeNewRun();
        page.show();
    }

    // A stored measurement of `samples` samples in the second list, shown.
    void ShowSecondMeasurement(int samples) {
        // The second measurement's E equals its own time index, just as the ramp's A does.
        AddStoredMeasurement([samples](PressureCurve& curve, int) {
            for (int t = 0; t < samples; ++t) {
                curve.Append(std::uint16_t(t), 40, 41, 42, 43, std::uint16_t(t));
            }
            return true;
        });
        Choose("ComboBox2", 1);
    }

    // Row 100 is arbitrary; only the column picks the sample. The press goes to the display, which
    // sets the cursors.
    void PressOnGraph(int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(x, 100);
        QMouseEvent press(QEvent::MouseButtonPress, at, page.Display().mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&page.Display(), &press);
    }

    QLabel& Tip() { return Get<QLabel>("PointerValuesTip"); }
    QWidget& Panel() { return Get<QWidget>("CursorPanel"); }
    QTableWidget& Table() { return Get<QTableWidget>("CursorTable"); }

    // The cells of the table row whose first cell reads `curve`.
    QStringList Row(const QString& curve) {
        for (int row = 0; row < Table().rowCount(); ++row) {
            if (Table().item(row, 0)->text() == curve) {
                QStringList cells;
                for (int column = 1; column < Table().columnCount(); ++column) {
                    const QTableWidgetItem* item = Table().item(row, column);
                    cells << (item != nullptr ? item->text() : QString());
                }
                return cells;
            }
        }
        return {};
    }

    // Pixels of the cursor's colour in the display's column, as a person
    // sees the display with the lines over it.
    int CursorPixelsInColumn(int x, const QColor& colour) {
        // grab renders the widget with everything drawn on it, so the cursor lines count even
        // though they are not in the display's image.
        const QImage seen = page.Display().grab().toImage();
        int count = 0;
        for (int y = 0; y < seen.height(); ++y) {
            count += seen.pixelColor(x, y) == colour ? 1 : 0;
        }
        return count;
    }
};

TEST_F(GraphReadingsTest, PointerTipShowsEachMeasurementsOwnTimeAndValuesBelowTheGraph) {
    AddStoredMeasurement([](PressureCurve& curve, int) {
        for (int t = 0; t < 300; ++t) {
            curve.Append(std::uint16_t(t), 40, 41, 42, 43, std::uint16_t(t));
        }
        return true;
    });
    // The second measurement holds 300 samples.
    Choose("ComboBox2", 1);
    // Scrolling the second measurement by 100 lets the tip show two different times for one
    // column.
    Bar("ScrollBar2").setValue(100);
    Get<QCheckBox>("CheckBox2").click(); // the first measurement's B hidden

    MoveMouse(50, 100);
    ASSERT_TRUE(Tip().isVisible());
    const QString text = Tip().text();
    // At 1:1 column 50 is the first measurement's sample 50, 0,50 s, and the second's sample 100 +
    // 50 = 150, 1,50 s.
    EXPECT_TRUE(text.contains(QStringLiteral("1. měření</td><td>&nbsp;0,50 s")));
    EXPECT_TRUE(text.contains(QStringLiteral("2. měření</td><td>&nbsp;1,50 s")));
    EXPECT_TRUE(text.contains(QStringLiteral(">A</b>&nbsp;50</td>")));  // first: A = time
    EXPECT_TRUE(text.contains(QStringLiteral(">E</b>&nbsp;150</td>"))); // second: E = its time
    // With the first measurement's B hidden only the second's B, 41, appears; the first's would
    // have read 2 * 50 = 100.
    EXPECT_TRUE(text.contains(QStringLiteral(">B</b>&nbsp;41</td>")));
    EXPECT_FALSE(text.contains(QStringLiteral(">B</b>&nbsp;100</td>")));
    const QRect graph(page.Display().mapToGlobal(QPoint(0, 0)), page.Display().size());
    // The tip is placed so that it never covers the display.
    EXPECT_FALSE(Tip().frameGeometry().intersects(graph));

    // Past the end of the first measurement it has nothing to read.
    MoveMouse(590, 100);
    // Column 590 is past the ramp's 200 samples, so its A reads a dash.
    EXPECT_TRUE(Tip().text().contains(QStringLiteral(">A</b>&nbsp;–</td>")));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&page.Display(), &leave);
    // Leaving the display hides the tip.
    EXPECT_FALSE(Tip().isVisible());
}

TEST_F(GraphReadingsTest, TwoCursorsReadValuesDifferenceAndStatistics) {
    // A plain press sets cursor 1 at the sample under the pointer and opens the cursor panel.
    PressOnGraph(20);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Row(QStringLiteral("1 A")).at(0), QStringLiteral("20"));
    // Shift with the press sets cursor 2.
    PressOnGraph(60, Qt::ShiftModifier);
    EXPECT_EQ(Get<QLabel>("CursorTimesLabel").text(),
              QStringLiteral("kurzor 1: 0,20 s     kurzor 2: 0,60 s     Δt = 0,40 s"));
    // The columns are the value at cursor 1, the value at cursor 2, their difference, the minimum,
    // the maximum and the mean over the span; A's mean over samples 20 to 60 is 40,0, written with
    // a decimal comma.
    EXPECT_EQ(Row(QStringLiteral("1 A")), (QStringList{"20", "60", "40", "20", "60", "40,0"}));
    EXPECT_EQ(Row(QStringLiteral("1 B")), (QStringList{"40", "120", "80", "40", "120", "80,0"}));
    EXPECT_EQ(Row(QStringLiteral("1 E")), (QStringList{"7", "7", "0", "7", "7", "7,0"}));
    // The average is not shown, so it has no row.
    EXPECT_TRUE(Row(QStringLiteral("1 průměr")).isEmpty()); // not shown

    const QWidget& window = *page.window();
    EXPECT_FALSE(Panel().frameGeometry().intersects(
        QRect(page.Display().mapToGlobal(QPoint(0, 0)), page.Display().size())));
    // The panel is a window of its own, apart from the page's window, and it lies off the display.
    EXPECT_NE(&window, &Panel());
}

TEST_F(GraphReadingsTest, CursorsStayOnTheirSamplesWhileZoomingAndScrolling) {
    PressOnGraph(20);
    PressOnGraph(60);
    // More than 50 pixels of cursor 2's colour in one column show that its line is drawn there.
    ASSERT_GT(CursorPixelsInColumn(60, CursorLines::SecondColour()), 50);

    Click("Button18"); // X: 2:1
    // The cursors hold sample numbers, not columns, so zooming leaves them unchanged.
    EXPECT_EQ(page.Cursors().First(), 20);
    EXPECT_EQ(page.Cursors().Second(), 60);
    // At 2:1 sample 60 moves to column 120, and column 60 loses the line.
    EXPECT_GT(CursorPixelsInColumn(120, CursorLines::SecondColour()), 50);
    EXPECT_EQ(CursorPixelsInColumn(60, CursorLines::SecondColour()), 0);

    Bar("ScrollBar1").setValue(10);
    // After scrolling to 10 the line stands at column (60 - 10) * 2 = 100.
    EXPECT_GT(CursorPixelsInColumn(100, CursorLines::SecondColour()), 50);
    // The table still reads the same two samples.
    EXPECT_EQ(Row(QStringLiteral("1 A")).mid(0, 2), (QStringList{"20", "60"}));
}

TEST_F(GraphReadingsTest, FurtherClicksMoveTheNearerCursorAndEscapeClearsThem) {
    PressOnGraph(20);
    PressOnGraph(60);
    // Sample 100 is 40 from cursor 2 and 80 from cursor 1, so cursor 2 moves.
    PressOnGraph(100); // nearer to cursor 2
    EXPECT_EQ(page.Cursors().First(), 20);
    EXPECT_EQ(page.Cursors().Second(), 100);
    // Sample 30 is 10 from cursor 1 and 70 from cursor 2.
    PressOnGraph(30); // cursor 1 moves alone
    EXPECT_EQ(page.Cursors().First(), 30);
    EXPECT_EQ(page.Cursors().Second(), 100);
    PressOnGraph(40, Qt::ShiftModifier); // nearer to cursor 1, but Shift moves cursor 2
    EXPECT_EQ(page.Cursors().First(), 30);
    EXPECT_EQ(page.Cursors().Second(), 40);
    // The line leaves its old column as well as appearing at the new one.
    EXPECT_EQ(CursorPixelsInColumn(100, CursorLines::SecondColour()), 0);
    EXPECT_GT(CursorPixelsInColumn(40, CursorLines::SecondColour()), 50);
    // The window tells how the cursors are set.
    const QString usage = LabelText("CursorUsageLabel");
    EXPECT_TRUE(usage.contains(QStringLiteral("Shift+klepnutí"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral("Esc"))) << usage.toStdString();

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to the display clears both cursors, hides the panel and removes the lines.
    QApplication::sendEvent(&page.Display(), &escape);
    EXPECT_FALSE(page.Cursors().Any());
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(CursorPixelsInColumn(30, CursorLines::FirstColour()), 0);

    // Choosing another measurement takes the cursors away with the old one.
    PressOnGraph(20);
    // Choosing an entry of the first list, even the built-in one, clears the cursors.
    Choose("ComboBox1", 0);
    EXPECT_FALSE(page.Cursors().Any());
}

// The "X:" readout and the tip read the same sample at the pointer, in
// every zoom and with the measurement scrolled.
TEST_F(GraphReadingsTest, TimeReadoutAndTipAgreeUnderThePointer) {
    // Captures the first measurement's whole seconds and hundredths from the tip.
    const QRegularExpression tipTime(QStringLiteral("1\\. měření</td><td>&nbsp;(\\d+),(\\d\\d) s"));
    struct Case {
        const char* zoomButton; // pressed before, or nothing
        int position, x;
    };
    // All cases run on the same page, so each zoom click adds to the earlier ones.
    for (const Case& c : std::vector<Case>{{nullptr, 0, 50},
                                           {nullptr, 37, 123},
                                           {"Button19", 0, 3}, // 1:2
                                           {"Button19", 11, 1},
                                           {"Button18", 0, 3}, // back to 1:1, then 2:1
                                           {"Button18", 5, 7}}) {
        SCOPED_TRACE(testing::Message() << "column " << c.x << " from " << c.position);
        if (c.zoomButton != nullptr) {
            Click(c.zoomButton);
        }
        Bar("ScrollBar1").setValue(c.position);
        MoveMouse(c.x, 100);
        const auto match = tipTime.match(Tip().text());
        ASSERT_TRUE(match.hasMatch()) << Tip().text().toStdString();
        // Samples are 10 ms apart: in case {nullptr, 37, 123} the tip reads 1,60 s, sample 160 =
        // 37 + 123, and the X: readout must say 1600ms.
        const int sample = match.captured(1).toInt() * 100 + match.captured(2).toInt();
        EXPECT_EQ(LabelText("Label9"), QString::number(sample * 10) + QStringLiteral("ms"));
        // The tip's sample is the one under the pointer: A of the ramp is its time.
        EXPECT_TRUE(Tip().text().contains(QStringLiteral(">A</b>&nbsp;%1<").arg(sample)));
        // The sample under the pointer is never earlier than the scroll position.
        EXPECT_GE(sample, c.position);
    }
}

TEST_F(GraphReadingsTest, CursorWindowLeavesWithThePageAndComesBackWithIt) {
    PressOnGraph(20);
    ASSERT_TRUE(Panel().isVisible());
    page.hide(); // another page chosen
    // Hiding the page hides the panel with it.
    EXPECT_FALSE(Panel().isVisible());
    page.show();
    EXPECT_TRUE(Panel().isVisible());
    // Shown again, the panel still holds the cursor's reading.
    EXPECT_EQ(Row(QStringLiteral("1 A")).at(0), QStringLiteral("20"));

    // Redrawn while another page is shown (a login, new colours): it stays away.
    page.hide();
    // A redraw while the page is hidden must not bring the panel back.
    page.RedrawGraph();
    EXPECT_FALSE(Panel().isVisible());
    page.ClearCursors();
    page.show();
    // With no cursor set, showing the page leaves the panel hidden.
    EXPECT_FALSE(Panel().isVisible()) << "no cursor to show";
}

TEST_F(GraphReadingsTest, CursorWindowSaysWhenAMeasurementEndsBetweenTheCursors) {
    // The second measurement ends at sample 159, earlier than the ramp's 199.
    ShowSecondMeasurement(160);
    PressOnGraph(20);
    PressOnGraph(60);
    // Samples 20 to 60 lie in both measurements, so the note stays hidden.
    EXPECT_FALSE(Get<QLabel>("CursorSpanNote").isVisible()) << "both cover the whole span";

    page.ClearCursors();
    PressOnGraph(180);
    PressOnGraph(250); // past the end of both
    // Cursor 2 at 250 is past the ramp's last sample, so it reads a dash and the difference is
    // empty; minimum, maximum and mean use samples 180 to 199 only, giving (180 + 199) / 2 =
    // 189,5.
    EXPECT_EQ(Row(QStringLiteral("1 A")), (QStringList{"180", "–", "", "180", "199", "189,5"}));
    const QLabel& note = Get<QLabel>("CursorSpanNote");
    EXPECT_TRUE(note.isVisible());
    // The note names each measurement that does not cover the span: the first only to 1,99 s, the
    // second not at all, since it ends before 180.
    EXPECT_EQ(note.text(),
              QStringLiteral("1. měření má mezi kurzory data jen od 1,80 s do 1,99 s (0,19 s): "
                             "minimum, maximum a průměr platí jen pro ně.\n"
                             "2. měření nemá mezi kurzory žádná data."));
}

// Two measurements fill the window with twelve rows: it still lies on the
// screen with its buttons, and off the graph.
TEST_F(GraphReadingsTest, CursorWindowWithTwoMeasurementsStaysOnTheScreen) {
    ShowSecondMeasurement(300);
    PressOnGraph(20);
    PressOnGraph(60);
    // Two measurements with five channels each give ten rows; the hidden averages add none.
    ASSERT_EQ(Table().rowCount(), 10); // the averages are hidden
    const QRect screen = page.screen()->availableGeometry();
    // On failure the message prints the frame's top and height to show how far it overruns.
    EXPECT_TRUE(screen.contains(Panel().frameGeometry()))
        << Panel().frameGeometry().y() << "+" << Panel().frameGeometry().height();
    const QPushButton& clear = Get<QPushButton>("ClearCursorsButton");
    EXPECT_TRUE(screen.contains(QRect(clear.mapToGlobal(QPoint(0, 0)), clear.size())));
}

TEST_F(GraphReadingsTest, RangeBetweenTheCursorsGoesToCsv) {
    TempWorkDir work;
    // The cursors are set in reverse order; the range still runs from the lower to the higher
    // sample, inclusive.
    PressOnGraph(12);
    PressOnGraph(10);
    page.SaveCursorRangeTo(QStringLiteral("range.csv"));
    // A header line, then one line per sample 10 to 12 at 10 ms each, with A = t, B = 2t and C to
    // E fixed, all ending in CR LF.
    EXPECT_EQ(ReadWholeFile("range.csv"), "\xC4\x8D"
                                          "as [ms],A,B,C,D,E\r\n"
                                          "100,10,20,5,6,7\r\n"
                                          "110,11,22,5,6,7\r\n"
                                          "120,12,24,5,6,7\r\n");
    EXPECT_TRUE(messages.service.shown.empty());

    // A folder that does not exist gives exactly one message naming the file, and nothing is
    // thrown.
    page.SaveCursorRangeTo(QStringLiteral("no-folder/range.csv"));
    ASSERT_EQ(messages.service.shown.size(), 1u);
    EXPECT_EQ(messages.service.shown[0].text,
              QStringLiteral("Soubor no-folder/range.csv nelze zapsat. Složka pro soubor "
                             "neexistuje nebo ji nelze otevřít."));
}

// Runs a poppler tool on the file and gives what it printed.
QString Poppler(const QString& tool, const QStringList& arguments) {
    // Waits at most 30 seconds; if the tool cannot run, the output is empty and the checks on it
    // fail instead of hanging.
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(GraphReadingsTest, ReportOnAFullA4LandscapePage) {
    TempWorkDir work;
    state.session.patientLoaded = true;
    state.session.patient.surname.SetText(QStringLiteral("Nováková"));
    state.session.patient.firstName.SetText(QStringLiteral("Jana"));
    state.session.patient.birthNumber.Set("855215-1234");
    state.session.loggedIn = true;
    state.session.doctor.firstName.SetText(QStringLiteral("Petr"));
    state.session.doctor.surname.SetText(QStringLiteral("Černý"));
    AddStoredMeasurement([](PressureCurve& curve, int) {
        curve.Append(0, 1, 2, 3, 4, 5);
        curve.Append(1, 1, 2, 3, 4, 5);
        return true;
    });
    // The loader receives the stored measurement's position, or none for the current run; with
    // none it would print -1.
    page.SetNotesLoader([](std::optional<int> position) {
        return QStringLiteral("poznámky:\nzáznam %1 v klidu").arg(position.value_or(-1));
    });
    // The stored measurement has two samples, so it lasts 0,01 s, while the ramp's 200 samples
    // last 1,99 s.
    Choose("ComboBox2", 1);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("report.pdf"));
    // HighResolution PDF output in landscape gives an A4 page of 842 by 595 points.
    printer.setPageOrientation(QPageLayout::Landscape);
    page.PrintReportTo(printer);

    const QString info = Poppler(QStringLiteral("pdfinfo"), {QStringLiteral("report.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression(
        QStringLiteral("Pages:\\s+2\\n")))); // the notes and the signature follow the graph
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString();

    const QString text =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("report.pdf"), QStringLiteral("-")});
    for (const QString& expected : {
             QStringLiteral("Protokol měření"),
             QStringLiteral("Pacient: Nováková Jana, RČ: 855215-1234"),
             QStringLiteral("Lékař: Petr Černý"),
             QStringLiteral("1. měření: 15.03.2023 - 12:00, délka 1,99 s"),
             QStringLiteral("2. měření: 01.02.2025 10:15, délka 0,01 s"),
             QStringLiteral("Měřítko X: 1:1, Y: 1:1"),
             QStringLiteral("Poznámky – 2. měření"),
             QStringLiteral("záznam 0 v klidu"),
             QStringLiteral("t [s]"),
             QStringLiteral("Vytištěno"),
         }) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    // The current measurement is not stored, so it has no notes.
    EXPECT_FALSE(text.contains(QStringLiteral("Poznámky – 1. měření")));
    // The loader was never asked on behalf of the current run.
    EXPECT_FALSE(text.contains(QStringLiteral("záznam -1")));

    // The graph spans the page: its value labels stand at the left margin,
    // its last time label near the right one, with the labels of the grid.
    const QString boxes =
        Poppler(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("report.pdf"), QStringLiteral("-")});
    // Finds the first box whose word is exactly `word` and returns its right edge and top in PDF
    // points, or (-1, -1) when there is none, which the ASSERT_GT checks below catch.
    const auto wordBox = [&](const QString& word) {
        const QRegularExpression box(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                    "xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">") +
                                     QRegularExpression::escape(word) + QStringLiteral("</word>"));
        const QRegularExpressionMatch match = box.match(boxes);
        return match.hasMatch()
                   ? QPointF(match.captured(3).toDouble(), match.captured(2).toDouble())
                   : QPointF(-1, -1);
    };
    const QPointF topValue = wordBox(QStringLiteral("240"));
    const QPointF lastTime = wordBox(QStringLiteral("5,80"));
    ASSERT_GT(topValue.x(), 0);
    ASSERT_GT(lastTime.x(), 0);
    EXPECT_LT(topValue.x(), 80.0);  // right of the labels starts the graph
    EXPECT_GT(lastTime.x(), 730.0); // 5,80 s is the last grid line but one, before the names
    // pdftotext measures y downwards, so the time labels along the bottom lie more than 250 points
    // below the top value label.
    EXPECT_GT(lastTime.y(), topValue.y() + 250.0); // the graph is tall
}

// The report's table of phases: the current run's markers as they are,
// a stored measurement's as the page read them with its samples.
TEST_F(GraphReadingsTest, ReportTablesThePhasesOfBothMeasurements) {
    TempWorkDir work;
    // Markers at samples 0 and 100 of the 200-sample run: each phase lasts until the next marker
    // or the end of the run at 2,00 s.
    state.run.markers = {{0, QStringLiteral("klid")}, {100, QStringLiteral("stah")}};
    Get<QComboBox>("ComboBox2").addItem(stored);
    // A loader of its own, because AddStoredMeasurement's wrapper drops the markers.
    page.SetMeasurementLoader([](PressureCurve& curve, EventMarkers& markers, int) {
        for (int t = 0; t < 50; ++t) {
            curve.Append(std::uint16_t(t), 40, 41, 42, 43, std::uint16_t(t));
        }
        // One marker at sample 10, so its phase runs from 0,10 s to the end of the 50 samples at
        // 0,50 s.
        markers = {{10, QStringLiteral("kašel")}};
        return true;
    });
    Choose("ComboBox2", 1);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("report.pdf"));
    page.PrintReportTo(printer);
    // -layout keeps each table row on one line, so every row can be matched as a regex with spaces
    // between its cells.
    const QString text =
        Poppler(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QStringLiteral("report.pdf"), QStringLiteral("-")});
    for (const QString& row : {
             QStringLiteral("Fáze – 1. měření"),
             QStringLiteral("klid\\s+0,00 s\\s+1,00 s\\s+A\\s"),
             QStringLiteral("stah\\s+1,00 s\\s+2,00 s\\s+A\\s"),
             QStringLiteral("Fáze – 2. měření"),
             // Channel A of the stored one stays at 40 from 0,10 s to its end.
             QStringLiteral("kašel\\s+0,10 s\\s+0,50 s\\s+A\\s+40,0\\s+40\\s+40\\s+0,10 s"),
         }) {
        EXPECT_TRUE(text.contains(QRegularExpression(row))) << row.toStdString() << "\n"
                                                            << text.toStdString();
    }
}

// The clinic's details, entered once in their dialog, head every report.
TEST_F(GraphReadingsTest, ClinicEnteredInItsDialogHeadsTheReport) {
    TempWorkDir work;
    std::filesystem::create_directory("data");
    // Counts how many times the clinic dialog came up.
    int shown = 0;
    WhenShown<ClinicDialog>(
        page,
        [](ClinicDialog& dialog) {
            TypeText(*dialog.findChild<QLineEdit*>(QStringLiteral("ClinicNameEdit")),
                     QStringLiteral("Ambulance Údolní"));
            TypeText(*dialog.findChild<QPlainTextEdit*>(QStringLiteral("ClinicAddressEdit")),
                     QStringLiteral("Údolní 53, Brno"));
            dialog.accept();
        },
        &shown);
    // Edit opens the dialog modally; the handler fills in both fields and accepts.
    ClinicDialog::Edit(&page);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(messages.service.shown.empty());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("report.pdf"));
    page.PrintReportTo(printer);
    const QString text =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("report.pdf"), QStringLiteral("-")});
    // Name and address head the report on consecutive lines.
    EXPECT_TRUE(text.contains(QStringLiteral("Ambulance Údolní\nÚdolní 53, Brno")))
        << text.toStdString();
}

// Run, save with notes, "Protokol…": the current measurement is a stored
// one now, and its notes are printed.
TEST_F(GraphReadingsTest, ReportPrintsTheNotesOfTheCurrentRunOnceItIsStored) {
    TempWorkDir work;
    std::vector<std::optional<int>> asked;
    page.SetNotesLoader([&asked](std::optional<int> position) {
        asked.push_back(position);
        // Notes are given only for the current measurement, which has no position; any stored
        // position gets an empty string.
        return position ? QString() : QStringLiteral("poznámky:\nklidová křivka");
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("report.pdf"));
    page.PrintReportTo(printer);
    // An unsaved run is not asked about at all.
    EXPECT_TRUE(asked.empty()) << "an unsaved run has no notes to read";

    // After RecordStored the current run counts as stored, and the loader is asked once, with no
    // position.
    state.run.RecordStored(FixedText<9>("0"));
    state.run.samplesReadLate = 4;
    page.PrintReportTo(printer);
    EXPECT_EQ(asked, (std::vector<std::optional<int>>{std::nullopt}));
    const QString text =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("report.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Poznámky – 1. měření"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("klidová křivka")));
    // The count of late readings set on the run appears in the report.
    EXPECT_TRUE(text.contains(QStringLiteral("pozdních odečtů sondy: 4")));
}

// "Nastavení tisku…": what is confirmed is kept in the doctor's folder,
// read at his next login, and "&Tisk" prints the graphs as it says; with
// the settings as they come, "&Tisk" prints the display's picture.
TEST_F(GraphPageTest, PrintSettingsAreKeptPerDoctorAndTiskFollowsThem) {
    TempWorkDir dir;
    std::filesystem::create_directories("data/4");
    state.session.loggedIn = true;
    state.session.doctor.directory.Set("4");
    // No settings file exists yet, so the page keeps the defaults, which print the display's
    // picture.
    page.LoadDoctorPrintOptions();
    EndRun(100, 100);
    state.session.patientLoaded = true;
    state.session.patient.surname.SetText(QStringLiteral("Novák"));
    state.session.patient.firstName.SetText(QStringLiteral("Jan"));
    state.session.patient.birthNumber.SetText(QStringLiteral("800101-1234"));
    const QString file = QString::fromStdString((dir.Path() / "curve.pdf").string());
    // Registers the file answer, clicks Tisk and returns the PDF's text and its pdfinfo.
    const auto printed = [&] {
        PrintToFileFromTheDialog(page, file);
        Click("Button7");
        return std::pair{Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}),
                         Poppler(QStringLiteral("pdfinfo"), {file})};
    };
    const auto [pictureText, pictureInfo] = printed();
    EXPECT_FALSE(pictureText.contains(QStringLiteral("strana"))) << "the picture alone";
    // pdfimages lists at least one image: the display picture.
    EXPECT_TRUE(Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                    .contains(QStringLiteral("image")));

    // Picks portrait or landscape, clears the grid, then accepts or rejects.
    const auto choose = [&](bool portrait, bool confirm) {
        WhenShown<PrintSettingsDialog>(page, [=](PrintSettingsDialog& dialog) {
            dialog
                .findChild<QRadioButton*>(portrait ? QStringLiteral("PrintPortraitButton")
                                                   : QStringLiteral("PrintLandscapeButton"))
                ->setChecked(true);
            dialog.findChild<QCheckBox*>(QStringLiteral("PrintGridCheckBox"))->setChecked(false);
            confirm ? dialog.accept() : dialog.reject();
        });
        Click("PrintSettingsButton");
    };
    // Rejecting keeps the defaults and writes no file.
    choose(true, false);
    EXPECT_TRUE(page.CurrentPrintOptions().PrintsDisplayPicture());
    EXPECT_FALSE(std::filesystem::exists("data/4/tisk.per"));
    struct Case {
        bool portrait;
        const char* size;
    };
    // Landscape and then portrait; each confirmed choice writes tisk.per and the graphs print with
    // header and page count on A4 in that orientation.
    for (const Case& test : {Case{false, "842 x 595 pts (A4)"}, Case{true, "595 x 842 pts (A4)"}}) {
        choose(test.portrait, true);
        EXPECT_FALSE(page.CurrentPrintOptions().grid);
        ASSERT_TRUE(std::filesystem::exists("data/4/tisk.per"));
        const auto [graphsText, graphsInfo] = printed();
        EXPECT_TRUE(graphsText.contains(QStringLiteral("Novák Jan, RČ: 800101-1234")))
            << graphsText.toStdString();
        EXPECT_TRUE(graphsText.contains(QStringLiteral("strana 1 z 1")));
        EXPECT_TRUE(graphsInfo.contains(QString::fromLatin1(test.size))) << test.size;
    }
    EXPECT_EQ(page.CurrentPrintOptions().orientation, PrintOrientation::Portrait);
    // Each print added a no-printer warning; the count is kept so that later loads can be checked
    // for new messages.
    const std::size_t warnings = messages.service.shown.size(); // no print queue here

    // The next login, in a program started afresh.
    QImage otherBitmap = MakeDisplayImage();
    GraphPage next{state.view, state.run, state.session, otherBitmap, nullptr};
    next.LoadDoctorPrintOptions();
    // A new page reads back exactly the options last confirmed.
    EXPECT_EQ(next.CurrentPrintOptions(), page.CurrentPrintOptions());
    EXPECT_EQ(messages.service.shown.size(), warnings);

    // A damaged file is reported, and the settings are the defaults.
    const std::string bytes = ReadWholeFile("data/4/tisk.per");
    // Dropping the last byte damages the file.
    WriteWholeFile("data/4/tisk.per", bytes.substr(0, bytes.size() - 1));
    next.LoadDoctorPrintOptions();
    EXPECT_TRUE(next.CurrentPrintOptions().PrintsDisplayPicture());
    ASSERT_EQ(messages.service.shown.size(), warnings + 1);
    // Unlike a damaged colour file, a damaged settings file is reported, with its name in the
    // message's detail.
    EXPECT_TRUE(messages.service.shown.back().detail.contains(QStringLiteral("tisk.per")));
}

// Every setting the dialog is given comes back from it as given; the fixed
// scale's lengths can be changed only while the fixed scale is chosen.
TEST(PrintSettingsDialogTest, ShowsAndGivesBackEverySetting) {
    PrintOptions changed;
    // Six curve switches, each flipped in its own way so that a lost or swapped one shows.
    changed.curves = {false, true, false, true, true, false};
    changed.scale = PrintScale::FitToPage;
    changed.millisecondsPerCentimetre = 250;
    changed.valuesPerCentimetre = 7;
    changed.orientation = PrintOrientation::Portrait;
    changed.grid = false;
    // Header fields combine as bit flags.
    changed.headerFields = headerBirthNumber | headerClinic | headerPrintedAt;
    PrintSettingsDialog dialog(nullptr);
    // A new dialog holds the default options.
    EXPECT_EQ(dialog.Options(), PrintOptions{});
    // Each of the three spans is given back together with every other setting.
    for (const ReportSpan span :
         {ReportSpan::VisibleWindow, ReportSpan::WholeRun, ReportSpan::BetweenCursors}) {
        changed.span = span;
        dialog.SetOptions(changed);
        EXPECT_EQ(dialog.Options(), changed) << int(span);
    }
    auto* seconds = dialog.findChild<QWidget*>(QStringLiteral("PrintSecondsPerCmEdit"));
    ASSERT_NE(seconds, nullptr);
    // SetOptions chose fit-to-page, so the fixed scale's length field is disabled.
    EXPECT_FALSE(seconds->isEnabled());
    // The third scale button is the fixed scale; choosing it enables the length field.
    dialog.findChild<QRadioButton*>(QStringLiteral("PrintScaleButton3"))->setChecked(true);
    EXPECT_TRUE(seconds->isEnabled());
    EXPECT_EQ(dialog.Options().scale, PrintScale::Fixed);
}

} // namespace
