/*
 * Tests where event markers land on the graph display, where their labels can be hit and what span
 * of samples each marker's phase covers. The first tests build a GraphScene by hand and check both
 * the pure functions (MarkersOnDisplay, MarkerWithLabelAt, SpanOfPhase) and the pixels DrawGraph
 * paints, so that computed columns and drawn lines have to agree. The page tests go through a real
 * measurement store: Store writes a curve and its markers, List fills the page's combo boxes and
 * Choose picks an entry, after which zoom buttons, scroll bars and mouse clicks drive the page.
 * Every page test ends by checking which error texts the recorder collected.
 */
#include "graph/GraphMarkers.h"
#include "StoredMeasurements.h"
#include "graph/GraphPage.h"
#include "graph/GraphRenderer.h"
#include "graph/GraphScales.h"
#include "graph/GraphScene.h"
#include "graph/StoredMeasurementLoader.h"
#include "store/MarkerFile.h"
#include "store/MeasurementStore.h"
#include "widgets/MarkerLine.h"
#include "widgets/PaintBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The one error text the page tests expect from the message service, and only when a marker file
// cannot be read.
const QString databaseAccessError = QStringLiteral("Chyba při přístupu do databáze.");

// A curve of `samples` samples with the times 0, 1, 2, ..., all channels
// at `value`.
std::unique_ptr<PressureCurve> FlatCurve(int samples, std::uint16_t value,
                                         DayCount recorded = March5th()) {
    // The recording day goes to the curve's constructor; the file-number test gives each curve it
    // stores its own day.
    auto curve = std::make_unique<PressureCurve>(recorded);
    for (int t = 0; t < samples; ++t) {
        curve->Append(std::uint16_t(t), value, value, value, value, value);
    }
    return curve;
}

// The columns of the display where a marker's line stands: marker colour
// across rows that no curve of these tests crosses.
std::vector<int> MarkerColumns(const QImage& picture) {
    // A column counts only when it has the marker colour at both rows 60 and 150, so label text
    // drawn near the top of the display cannot add a column.
    std::vector<int> columns;
    for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixelColor(x, 60) == MarkerLine::colour &&
            picture.pixelColor(x, 150) == MarkerLine::colour) {
            columns.push_back(x);
        }
    }
    return columns;
}

GraphScene SceneOf(const PressureCurve* first, const EventMarkers* firstMarkers,
                   const PressureCurve* second = nullptr,
                   const EventMarkers* secondMarkers = nullptr) {
    // Only curve 0 of each measurement is made visible; a measurement with no visible curve shows
    // no markers, so without this no marker would appear at all.
    GraphScene scene;
    scene.first = first;
    scene.firstMarkers = firstMarkers;
    scene.second = second;
    scene.secondMarkers = secondMarkers;
    scene.curves[0] = {true, Qt::red};
    scene.curves[curvesPerMeasurement] = {true, Qt::darkGreen};
    return scene;
}

std::vector<int> ColumnsOf(const std::vector<GraphMarker>& markers, int measurement) {
    // Picks out the columns of one measurement, 0 for the first and 1 for the second, keeping the
    // order MarkersOnDisplay returns them in.
    std::vector<int> columns;
    for (const GraphMarker& marker : markers) {
        if (marker.measurement == measurement) {
            columns.push_back(marker.x);
        }
    }
    return columns;
}

TEST(GraphMarkers, StandInTheColumnsOfTheirSamplesThroughZoomAndScrolling) {
    const auto curve = FlatCurve(2000, 30);
    const EventMarkers markers = {{0, "klid"}, {100, "stah"}, {599, "tlačení"}, {1199, "kašel"}};
    struct Case {
        int zoomNumerator;
        int zoomDenominator;
        int position;
        std::vector<int> columns;
    };
    // The column is (sample − position) × zoom on a 600-column display: at 1:3, 599 gives 199 and
    // 1199 gives 399 (rounded down); at 2:1 from 90, sample 100 gives 20; from 1200 nothing is
    // left.
    const std::vector<Case> cases = {
        {1, 1, 0, {0, 100, 599}},
        {1, 1, 50, {50, 549}},
        {1, 1, 600, {599}},
        {2, 1, 0, {0, 200}},
        {2, 1, 90, {20}},
        {1, 2, 0, {0, 50, 299, 599}},
        {1, 3, 0, {0, 33, 199, 399}},
        // Left of the scroll position, though in its column.
        {1, 3, 1, {33, 199, 399}},
        {1, 1, 1200, {}},
    };
    for (const Case& c : cases) {
        GraphScene scene = SceneOf(curve.get(), &markers);
        scene.firstPosition = c.position;
        scene.scaleX = ScaleOf(c.zoomNumerator, c.zoomDenominator);
        // The computed columns and the line columns found in the drawn picture must match case for
        // case.
        EXPECT_EQ(ColumnsOf(MarkersOnDisplay(scene), 0), c.columns)
            << c.zoomNumerator << ":" << c.zoomDenominator << " at " << c.position;
        QImage picture = MakeDisplayImage();
        DrawGraph(picture, scene);
        EXPECT_EQ(MarkerColumns(picture), c.columns)
            << c.zoomNumerator << ":" << c.zoomDenominator << " at " << c.position;
    }
}

TEST(GraphMarkers, EachMeasurementAtItsOwnScrollPosition) {
    const auto first = FlatCurve(800, 30);
    const auto second = FlatCurve(800, 40);
    const EventMarkers firstMarkers = {{100, "klid"}, {300, "stah"}};
    const EventMarkers secondMarkers = {{100, "klid"}, {500, "kašel"}};
    GraphScene scene = SceneOf(first.get(), &firstMarkers, second.get(), &secondMarkers);
    scene.firstPosition = 20;
    scene.secondPosition = 70;
    scene.scaleX = ScaleOf(1, 1);
    // Each measurement subtracts its own position: the first gives 100 − 20 = 80 and 300 − 20 =
    // 280, the second gives 100 − 70 = 30 and 500 − 70 = 430.
    const std::vector<GraphMarker> shown = MarkersOnDisplay(scene);
    EXPECT_EQ(ColumnsOf(shown, 0), (std::vector<int>{80, 280}));
    EXPECT_EQ(ColumnsOf(shown, 1), (std::vector<int>{30, 430}));

    // A measurement with no curve to show shows no markers either.
    scene.curves[curvesPerMeasurement].visible = false;
    // Hiding only the second measurement's curve removes its markers and leaves the first one's
    // untouched.
    EXPECT_EQ(ColumnsOf(MarkersOnDisplay(scene), 1), std::vector<int>{});
    EXPECT_EQ(ColumnsOf(MarkersOnDisplay(scene), 0), (std::vector<int>{80, 280}));
}

TEST(GraphMarkers, LabelsAreFoundWhereTheyAreDrawn) {
    const auto first = FlatCurve(800, 30);
    const auto second = FlatCurve(800, 40);
    const EventMarkers firstMarkers = {{100, "klid"}, {104, "stah"}};
    const EventMarkers secondMarkers = {{100, "kašel"}};
    GraphScene scene = SceneOf(first.get(), &firstMarkers, second.get(), &secondMarkers);
    scene.scaleX = ScaleOf(1, 1);
    QImage picture = MakeDisplayImage();
    DrawGraph(picture, scene);
    QImage withoutMarkers = MakeDisplayImage();
    // A copy of the scene with no markers draws the same curves, so any pixel that differs from it
    // is marker ink.
    GraphScene unmarked = scene;
    unmarked.firstMarkers = unmarked.secondMarkers = nullptr;
    DrawGraph(withoutMarkers, unmarked);

    // Each label's place holds the ink of its text beside its line.
    for (const GraphMarker& marker : MarkersOnDisplay(scene)) {
        const QRect label =
            MarkerLine::LabelRect(marker.x, marker.measurement, marker.event->label);
        int inked = 0;
        // The label rectangle may begin above the image, so rows start at 0 at the least; columns
        // start right of the line so the line itself is not counted as text.
        for (int y = std::max(label.top(), 0); y <= label.bottom(); ++y) {
            for (int x = marker.x + 1; x <= label.right(); ++x) {
                inked += picture.pixel(x, y) != withoutMarkers.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 5) << marker.event->label.toStdString();
    }

    struct Case {
        QPoint point;
        std::optional<std::pair<int, std::size_t>> found;
    };
    // The markers at 100 and 104 have overlapping labels; at x 108 the later one wins, at x 104
    // the point lies on the second line rather than right of it, so the first label is found. The
    // second measurement's label sits at row 18, and points left of every line, too low or far
    // away find nothing.
    const std::vector<Case> cases = {
        // The second label of the first measurement lies over the first one.
        {{108, 6}, std::pair<int, std::size_t>{0, 1}},
        {{104, 6}, std::pair<int, std::size_t>{0, 0}},
        {{104, 18}, std::pair<int, std::size_t>{1, 0}},
        {{98, 6}, std::nullopt},
        {{104, 60}, std::nullopt},
        {{400, 6}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<GraphMarker> found = MarkerWithLabelAt(scene, c.point);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.point.x() << "," << c.point.y();
        if (found) {
            EXPECT_EQ(std::make_pair(found->measurement, found->marker), *c.found)
                << c.point.x() << "," << c.point.y();
        }
    }
}

TEST(GraphMarkers, PhaseSpansFromItsMarkerToTheNextOrTheLastSample) {
    const auto first = FlatCurve(500, 30);
    const auto second = FlatCurve(300, 40);
    const EventMarkers firstMarkers = {
        {50, "klid"}, {120, "stah"}, {120, "tlačení"}, {400, "kašel"}};
    const EventMarkers secondMarkers = {{10, "klid"}, {200, "stah"}};
    GraphScene scene = SceneOf(first.get(), &firstMarkers, second.get(), &secondMarkers);
    scene.firstPosition = 40;
    scene.secondPosition = 100;
    struct Case {
        MarkedPhase phase;
        std::optional<std::pair<int, int>> span;
    };
    // A phase runs from its marker's time to the next marker's time, or to the last sample (499)
    // for the last marker. Two markers at 120 give an empty phase, and index 4 does not exist. The
    // second measurement's times are shifted by its position 100 against the first's 40: 10 − 60 =
    // −50, 200 − 60 = 140 and its last sample 299 − 60 = 239.
    const std::vector<Case> cases = {
        {{0, 0}, std::pair{50, 120}},
        {{0, 1}, std::pair{120, 120}},
        {{0, 2}, std::pair{120, 400}},
        {{0, 3}, std::pair{400, 499}},
        {{0, 4}, std::nullopt},
        // The second measurement's times under the first one's.
        {{1, 0}, std::pair{-50, 140}},
        {{1, 1}, std::pair{140, 239}},
    };
    for (const Case& c : cases) {
        const std::optional<PhaseSpan> span = SpanOfPhase(scene, c.phase);
        ASSERT_EQ(span.has_value(), c.span.has_value()) << c.phase.measurement << c.phase.marker;
        if (span) {
            EXPECT_EQ(std::make_pair(span->first, span->second), *c.span)
                << c.phase.measurement << c.phase.marker;
        }
    }
}

// The graph page over a real store: measurements stored with their markers
// and chosen in the page's lists.
class GraphMarkersPageTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    // With the loader in place, choosing a list entry loads the stored curve and its markers into
    // the page's view state.
    GraphMarkersPageTest() {
        ClearDisplay(page.Display());
        page.ResetView();
        page.SetMeasurementLoader(StoredMeasurementLoader(state.session, state.run));
    }

    // Stores the curve with these markers (no marker file without any);
    // the file number it was stored under. No current run is left.
    std::string Store(std::unique_ptr<PressureCurve> curve, const EventMarkers& markers) {
        // The curve moves into the run because the store saves the current run.
        state.run.curve = std::move(curve);
        MeasurementStore store(state.session, state.run);
        const Result<FixedText<9>> stored = store.StoreCurrentMeasurement(QString());
        EXPECT_TRUE(stored.HasValue());
        if (!stored.HasValue()) {
            // On a failed store an empty number comes back, after the expectation above has
            // already failed the test.
            return {};
        }
        if (!markers.empty()) {
            EXPECT_TRUE(store.WriteMarkers(stored.Value(), markers).Succeeded());
        }
        // Clearing the run afterwards leaves the page with only stored measurements, as the
        // comment above the method says.
        state.run.SetStartValues();
        state.run.curve.reset();
        state.run.markers.clear();
        return std::string(stored.Value().View());
    }

    // The lists offer `count` stored measurements.
    void List(int count) {
        QStringList entries;
        for (int i = 0; i < count; ++i) {
            entries << QStringLiteral("měření %1").arg(i);
        }
        page.FillMeasurementLists(entries);
    }

    // Shows the stored measurement at index position `position` in a list.
    void Choose(const char* list, int position) {
        auto* box = page.findChild<QComboBox*>(QString::fromLatin1(list));
        // The entry for index position 0 is the last item of the combo box, so positions are
        // counted from its end.
        box->setCurrentIndex(box->count() - 1 - position);
        if (QString::fromLatin1(list) == QLatin1String("ComboBox1")) {
            page.ShowFirstChoice();
        } else {
            page.ShowSecondChoice();
        }
    }

    template <class T> T& Get(const char* name) {
        // A missing control throws, so a renamed object fails the test instead of dereferencing
        // null.
        T* child = page.findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *child;
    }

    QImage& Picture() { return page.Display().Image(); }

    QImage graphBitmap = MakeDisplayImage();
    GraphPage page{state.view, state.run, state.session, graphBitmap, nullptr};
};

TEST_F(GraphMarkersPageTest, StoredMarkersAreDrawnAtTheirSamplesThroughZoomAndScrolling) {
    // At 1:1 on the 600-column display, the marker at 900 lies outside the first screen.
    Store(FlatCurve(1500, 30), {{100, "klid"}, {400, "stah"}, {900, "kašel"}});
    List(1);
    Choose("ComboBox1", 0);
    EXPECT_EQ(MarkerColumns(Picture()), (std::vector<int>{100, 400}));

    struct Case {
        int zoomInClicks;
        int zoomOutClicks;
        int position;
        std::vector<int> columns;
    };
    // Button21 is clicked at the start of every case, and each case's expected columns assume it
    // returns to 1:1 at position 0. For example, one zoom-out click at position 0 gives 100/2,
    // 400/2 and 900/2, which is 50, 200 and 450.
    const std::vector<Case> cases = {
        {0, 0, 0, {100, 400}},  {0, 0, 350, {50, 550}},    {1, 0, 0, {200}},
        {1, 0, 380, {40}},      {0, 1, 0, {50, 200, 450}}, {0, 2, 0, {33, 133, 300}},
        {0, 2, 150, {83, 250}},
    };
    for (const Case& c : cases) {
        Get<QPushButton>("Button21").click();
        for (int i = 0; i < c.zoomInClicks; ++i) {
            Get<QPushButton>("Button18").click();
        }
        for (int i = 0; i < c.zoomOutClicks; ++i) {
            Get<QPushButton>("Button19").click();
        }
        Get<QScrollBar>("ScrollBar1").setValue(c.position);
        EXPECT_EQ(MarkerColumns(Picture()), c.columns)
            << "in " << c.zoomInClicks << " out " << c.zoomOutClicks << " at " << c.position;
    }
    EXPECT_TRUE(rec.service.Texts().empty());
}

// The markers go by the file number the index record names: after a
// deletion the newest measurement takes the freed number 0 but stands
// second in the index.
TEST_F(GraphMarkersPageTest, MarkersOfBothMeasurementsComeByTheirFileNumbers) {
    // Numbers 0 and 1 are taken; deleting index 0 frees number 0, which the third curve then gets.
    ASSERT_EQ(Store(FlatCurve(700, 30), {{50, "nic"}}), "0");
    ASSERT_EQ(Store(FlatCurve(700, 30, March5th() + 1), {{300, "stah"}}), "1");
    ASSERT_TRUE(MeasurementStore(state.session, state.run).DeleteMeasurement(0).HasValue());
    ASSERT_EQ(Store(FlatCurve(700, 30, March5th() + 2), {{150, "klid"}, {450, "kašel"}}), "0");
    List(2);

    // Index position 1 holds file 0 (markers 150 and 450); position 0 in the second list holds
    // file 1, whose marker at 300 lands in column 200 after scrolling to 100, so the three columns
    // are 150, 200 and 450.
    Choose("ComboBox1", 1);
    EXPECT_EQ(MarkerColumns(Picture()), (std::vector<int>{150, 450}));
    Choose("ComboBox2", 0);
    Get<QScrollBar>("ScrollBar2").setValue(100);
    EXPECT_EQ(MarkerColumns(Picture()), (std::vector<int>{150, 200, 450}));
    EXPECT_TRUE(rec.service.Texts().empty());
}

TEST_F(GraphMarkersPageTest, MeasurementWithoutMarkerFileShowsNoneAndIsLeftAsItWas) {
    // Storing with no markers writes no marker file, so this measurement has only its sample file.
    const std::string number = Store(FlatCurve(700, 30), {});
    // The sample file is read now so it can be compared after the page has loaded it.
    const std::string samples = ReadWholeFile(Path(number + ".mer"));
    List(1);
    Choose("ComboBox1", 0);
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.firstCurve->size(), 700u);
    EXPECT_EQ(MarkerColumns(Picture()), std::vector<int>{});
    EXPECT_TRUE(state.view.firstMarkers.empty());
    EXPECT_TRUE(rec.service.Texts().empty());
    // Loading must not create a marker file, and the sample file must stay byte for byte as it
    // was.
    EXPECT_FALSE(Exists(number + ".zna"));
    EXPECT_EQ(ReadWholeFile(Path(number + ".mer")), samples);
}

TEST_F(GraphMarkersPageTest, DamagedMarkerFileIsReportedOnceAndTheCurveShownWithoutMarkers) {
    const std::string number = Store(FlatCurve(700, 30), {{100, "klid"}});
    {
        // The marker file is overwritten with a few bytes that the page is expected to reject as
        // unreadable.
        std::ofstream damaged(Path(number + ".zna"), std::ios::binary | std::ios::trunc);
        damaged << "VZNA\x01";
    }
    List(1);
    Choose("ComboBox1", 0);
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.firstCurve->size(), 700u);
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
    EXPECT_EQ(MarkerColumns(Picture()), std::vector<int>{});

    // Scrolling and zooming redraw it without asking the store again.
    Get<QScrollBar>("ScrollBar1").setValue(20);
    Get<QPushButton>("Button18").click();
    // Still one message after the scroll and the zoom click: those redraws do not read the damaged
    // file again.
    EXPECT_EQ(rec.service.Texts().size(), 1u);
}

TEST_F(GraphMarkersPageTest, CurrentRunShowsItsMarkersAsTheyAreNow) {
    state.run.curve = FlatCurve(700, 30);
    state.run.markers = {{100, "klid"}, {250, "stah"}};
    // TakeNewRun shows the current run's curve together with the markers the run holds at that
    // moment.
    page.TakeNewRun();
    EXPECT_EQ(MarkerColumns(Picture()), (std::vector<int>{100, 250}));

    // Removed after the run: gone when the page is shown again.
    state.run.markers.erase(state.run.markers.begin());
    // Showing the page again redraws it from the run's markers as they are now, so the erased
    // marker at 100 is gone.
    page.show();
    EXPECT_EQ(MarkerColumns(Picture()), (std::vector<int>{250}));
    page.hide();

    // The markers of a new run being recorded do not belong to the curve
    // still shown.
    state.run.inProgress = true;
    state.run.markers = {{400, "kašel"}};
    page.RedrawGraph();
    EXPECT_EQ(MarkerColumns(Picture()), std::vector<int>{});
}

// Channel A rests at 10 for a second, then rises to 50 for 0.4 s within the
// next second; channel B stays at 20 and peaks once at 26.
std::unique_ptr<PressureCurve> SqueezeCurve() {
    auto curve = std::make_unique<PressureCurve>(March5th());
    // Samples 120 to 159 are squeezed: 40 samples, which at 100 samples a second is 0.4 s.
    for (int t = 0; t < 300; ++t) {
        const bool squeezed = t >= 120 && t < 160;
        const auto a = std::uint16_t(squeezed ? 50 : 10);
        const auto b = std::uint16_t(t == 130 ? 26 : 20);
        curve->Append(std::uint16_t(t), a, b, 0, 0, 0);
    }
    return curve;
}

TEST_F(GraphMarkersPageTest, ClickOnALabelSetsTheCursorsOnItsPhaseAndTheWindowShowsItsFigures) {
    Store(SqueezeCurve(), {{0, "klid"}, {100, "stah"}, {200, "klid"}});
    List(1);
    Choose("ComboBox1", 0);
    // The page must be shown, or the title and table could never report being visible.
    page.show();
    ASSERT_EQ(MarkerColumns(Picture()), (std::vector<int>{0, 100, 200}));

    // A click on the label of the marker at 100 sets the cursors to that phase, 100 to the next
    // marker at 200.
    QTest::mouseClick(&page.Display(), Qt::LeftButton, Qt::NoModifier, QPoint(105, 6));
    EXPECT_EQ(page.Cursors().First(), 100);
    EXPECT_EQ(page.Cursors().Second(), 200);
    auto& title = Get<QLabel>("PhaseTitleLabel");
    auto& table = Get<QTableWidget>("PhaseTable");
    EXPECT_TRUE(title.isVisible());
    EXPECT_EQ(title.text(), QStringLiteral("fáze „stah“ v 1. měření: od 1,00 s do 2,00 s"));
    ASSERT_TRUE(table.isVisible());
    ASSERT_EQ(table.rowCount(), 5);
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            cells << (table.item(r, c) ? table.item(r, c)->text() : QString());
        }
        return cells;
    };
    // Mean (40 × 50 + 60 × 10) / 100, the rise over the resting 10, and 40
    // samples above its half.
    EXPECT_EQ(row(0), QStringList({"A", "26,0", "10", "50", "1,20 s", "40,0", "0,40 s"}));
    EXPECT_EQ(row(1), QStringList({"B", "20,1", "20", "26", "1,30 s", "6,0", "0,01 s"}));
    EXPECT_EQ(row(2), QStringList({"C", "0,0", "0", "0", "1,00 s", "0,0", "0,00 s"}));

    // The first phase has no phase before it; the last one ends with the run.
    QTest::mouseClick(&page.Display(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(page.Cursors().Second(), 100);
    // The first phase has no previous phase, so rise and time above are shown as dashes.
    EXPECT_EQ(row(0), QStringList({"A", "10,0", "10", "10", "0,00 s", "–", "–"}));
    QTest::mouseClick(&page.Display(), Qt::LeftButton, Qt::NoModifier, QPoint(205, 6));
    EXPECT_EQ(page.Cursors().First(), 200);
    // The last phase ends at the last sample, 299. Its rise is 10 − 26 = −16 against the stah
    // phase's mean of A.
    EXPECT_EQ(page.Cursors().Second(), 299);
    EXPECT_EQ(row(0), QStringList({"A", "10,0", "10", "10", "2,00 s", "-16,0", "0,00 s"}));

    // A cursor moved off the phase: only the readings between the cursors.
    QTest::mouseClick(&page.Display(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    EXPECT_EQ(page.Cursors().Second(), 250);
    EXPECT_FALSE(title.isVisible());
    EXPECT_FALSE(table.isVisible());
    page.hide();
}

} // namespace
