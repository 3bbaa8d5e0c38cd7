/*
 * Ties the shared GraphView, the current run and the session to the graph page's controls, and
 * turns their state into drawings, cursor readings, files and printouts. Scroll bars, zoom
 * buttons, lists and check boxes change the view or the controls, and RedrawGraph then rebuilds a
 * GraphScene snapshot through Scene(). That snapshot is drawn into the display's image and used to
 * place the cursor lines and the readings panel. Events on the display come through eventFilter
 * into HandleDisplayEvent, which shows values under the pointer, moves the cursors or opens the
 * menu. Stored measurements, notes and index records come from loaders the owner sets, and list
 * indices become record positions as count minus index minus one.
 */
#include "GraphPage.h"

#include "ClinicDialog.h"
#include "CursorLines.h"
#include "CursorPanel.h"
#include "CursorRangeCsv.h"
#include "CurveColourLabels.h"
#include "GraphMarkers.h"
#include "GraphPrintout.h"
#include "GraphRenderer.h"
#include "GraphScales.h"
#include "OutputFileName.h"
#include "PointerValuesTip.h"
#include "PrintOptionsFile.h"
#include "PrintSettingsDialog.h"
#include "ReportPrintout.h"
#include "ZoomSteps.h"
#include "export/MeasurementExport.h"
#include "model/GraphView.h"
#include "model/MeasurementRun.h"
#include "model/PressureCurve.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "store/DirectoryNumber.h"
#include "ui_GraphPage.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/PaintBox.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>

#include <optional>

namespace {
// With no curve the result is 0, so a scroll bar given it as maximum has nothing to scroll.
int LastTimeOf(const std::unique_ptr<PressureCurve>& curve) {
    return curve ? curve->LastTime() : 0;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Packs a list's item count, current index and text so the report can tell which measurement each
// list showed.
ListChoice ChoiceOf(const QComboBox& list) {
    return {list.count(), list.currentIndex(), list.currentText()};
}
} // namespace

// The tip, cursor lines and cursor panel are created as children of the display, so they sit over
// it and go with it.
GraphPage::GraphPage(GraphView& graphView, const MeasurementRun& measurementRun,
                     const Session& currentSession, QImage& graphBitmap, QWidget* parent)
    : QWidget(parent), view(graphView), run(measurementRun), session(currentSession),
      ui(std::make_unique<Ui::GraphPage>()), graphDisplay(new PaintBox(graphBitmap, this)),
      pointerTip(new PointerValuesTip(graphDisplay)), cursorLines(new CursorLines(graphDisplay)),
      cursorPanel(new CursorPanel(graphDisplay)) {
    // Must come first: every step below, NameControls included, reads the widgets that setupUi
    // creates.
    ui->setupUi(this);
    NameControls();
    graphDisplay->move(20, 2);
    graphDisplay->setCursor(Qt::CrossCursor);
    // Tracking makes MouseMove arrive with no button held, which keeps the pointer readout and tip
    // live.
    graphDisplay->setMouseTracking(true);
    // Esc reaches the display once a click has set a cursor.
    graphDisplay->setFocusPolicy(Qt::ClickFocus);
    graphDisplay->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Routes the display's mouse, key and context-menu events to eventFilter and on to
    // HandleDisplayEvent.
    graphDisplay->installEventFilter(this);
    // The second measurement's colour labels stay in sight beside the graph.
    cursorPanel->KeepClearOf({ui->curvesPanel});
    connect(cursorPanel, &CursorPanel::ClearRequested, this, &GraphPage::ClearCursors);
    connect(cursorPanel, &CursorPanel::SaveRangeRequested, this, &GraphPage::SaveCursorRange);

    // The order is an index contract: box i sets scene.curves[i] together with
    // curveColours->Colour(i). The first measurement's five channels and average come first, then
    // the second's.
    visibilityBoxes = {
        ui->firstChannelACheckBox,  ui->firstChannelBCheckBox,  ui->firstChannelCCheckBox,
        ui->firstChannelDCheckBox,  ui->firstChannelECheckBox,  ui->firstAverageCheckBox,
        ui->secondChannelACheckBox, ui->secondChannelBCheckBox, ui->secondChannelCCheckBox,
        ui->secondChannelDCheckBox, ui->secondChannelECheckBox, ui->secondAverageCheckBox};
    // Kept in the same order as visibilityBoxes, so a label's colour index matches the curve its
    // box shows.
    const std::array<QLabel*, 12> colourLabels = {
        ui->firstChannelAColourLabel,  ui->firstChannelBColourLabel,  ui->firstChannelCColourLabel,
        ui->firstChannelDColourLabel,  ui->firstChannelEColourLabel,  ui->firstAverageColourLabel,
        ui->secondChannelAColourLabel, ui->secondChannelBColourLabel, ui->secondChannelCColourLabel,
        ui->secondChannelDColourLabel, ui->secondChannelEColourLabel, ui->secondAverageColourLabel};
    curveColours = std::make_unique<CurveColourLabels>(colourLabels);
    // Box i gives scene.averageWeights[i], so the order must follow the channels A to E.
    averagingBoxes = {ui->averageChannelACheckBox, ui->averageChannelBCheckBox,
                      ui->averageChannelCCheckBox, ui->averageChannelDCheckBox,
                      ui->averageChannelECheckBox};

    // All three bars share one handler, since any scroll changes what the display shows.
    for (QScrollBar* bar :
         {ui->firstPositionScrollBar, ui->secondPositionScrollBar, ui->valueScrollBar}) {
        ConnectGuarded(bar, &QScrollBar::valueChanged, this, &GraphPage::ScrollPositionChanged);
    }
    ConnectGuarded(ui->horizontalZoomInButton, &QPushButton::clicked, this,
                   &GraphPage::ZoomInHorizontally);
    ConnectGuarded(ui->horizontalZoomOutButton, &QPushButton::clicked, this,
                   &GraphPage::ZoomOutHorizontally);
    ConnectGuarded(ui->verticalZoomInButton, &QPushButton::clicked, this,
                   &GraphPage::ZoomInVertically);
    ConnectGuarded(ui->verticalZoomOutButton, &QPushButton::clicked, this,
                   &GraphPage::ZoomOutVertically);
    ConnectGuarded(ui->resetButton, &QPushButton::clicked, this, &GraphPage::ResetView);
    ConnectGuarded(ui->printButton, &QPushButton::clicked, this, &GraphPage::Print);
    ConnectGuarded(ui->printSettingsButton, &QPushButton::clicked, this,
                   &GraphPage::EditPrintOptions);
    ConnectGuarded(ui->saveMeasurementButton, &QPushButton::clicked, this, &GraphPage::RequestSave);
    ConnectGuarded(ui->firstMeasurementComboBox, &QComboBox::activated, this,
                   &GraphPage::ShowFirstChoice);
    ConnectGuarded(ui->secondMeasurementComboBox, &QComboBox::activated, this,
                   &GraphPage::ShowSecondChoice);
    // The box is captured so that CurveBoxClicked can tell whether an average box was clicked.
    for (QCheckBox* box : visibilityBoxes) {
        ConnectGuarded(box, &QCheckBox::clicked, this, [this, box] { CurveBoxClicked(box); });
    }
    for (QCheckBox* box : averagingBoxes) {
        ConnectGuarded(box, &QCheckBox::clicked, this, [this, box] { CurveBoxClicked(box); });
    }
    // A left-button release over one of these labels opens the colour choice; see eventFilter.
    for (QLabel* label : colourLabels) {
        label->installEventFilter(this);
    }
}

GraphPage::~GraphPage() = default;

void GraphPage::NameControls() {
    SetObjectNames({
        {this, "TabSheet4"},
        {graphDisplay, "PaintBox2"},
        {ui->firstPositionScrollBar, "ScrollBar1"},
        {ui->secondPositionScrollBar, "ScrollBar2"},
        {ui->valueScrollBar, "ScrollBar3"},
        {ui->leftEdgeTimeLabel, "Label41"},
        {ui->rightEdgeTimeLabel, "Label42"},
        {ui->topEdgeValueLabel, "Label43"},
        {ui->bottomEdgeValueLabel, "Label44"},
        {ui->curvesPanel, "Panel2"},
        {ui->firstMeasurementComboBox, "ComboBox1"},
        {ui->secondMeasurementComboBox, "ComboBox2"},
        {ui->firstChannelAColourLabel, "Label12"},
        {ui->firstChannelBColourLabel, "Label13"},
        {ui->firstChannelCColourLabel, "Label14"},
        {ui->firstChannelDColourLabel, "Label15"},
        {ui->firstChannelEColourLabel, "Label16"},
        {ui->firstAverageColourLabel, "Label17"},
        {ui->firstChannelACheckBox, "CheckBox1"},
        {ui->firstChannelBCheckBox, "CheckBox2"},
        {ui->firstChannelCCheckBox, "CheckBox3"},
        {ui->firstChannelDCheckBox, "CheckBox4"},
        {ui->firstChannelECheckBox, "CheckBox5"},
        {ui->firstAverageCheckBox, "CheckBox6"},
        {ui->averagedChannelsLabel, "Label45"},
        {ui->averageChannelACheckBox, "CheckBox13"},
        {ui->averageChannelBCheckBox, "CheckBox14"},
        {ui->averageChannelCCheckBox, "CheckBox15"},
        {ui->averageChannelDCheckBox, "CheckBox16"},
        {ui->averageChannelECheckBox, "CheckBox17"},
        {ui->secondChannelACheckBox, "CheckBox7"},
        {ui->secondChannelBCheckBox, "CheckBox8"},
        {ui->secondChannelCCheckBox, "CheckBox9"},
        {ui->secondChannelDCheckBox, "CheckBox10"},
        {ui->secondChannelECheckBox, "CheckBox11"},
        {ui->secondAverageCheckBox, "CheckBox12"},
        {ui->secondChannelAColourLabel, "Label31"},
        {ui->secondChannelBColourLabel, "Label32"},
        {ui->secondChannelCColourLabel, "Label33"},
        {ui->secondChannelDColourLabel, "Label34"},
        {ui->secondChannelEColourLabel, "Label35"},
        {ui->secondAverageColourLabel, "Label36"},
        {ui->zoomPanel, "Panel8"},
        {ui->horizontalZoomLabel, "Label39"},
        {ui->verticalZoomLabel, "Label40"},
        {ui->verticalZoomInButton, "Button10"},
        {ui->verticalZoomOutButton, "Button12"},
        {ui->horizontalZoomOutButton, "Button19"},
        {ui->horizontalZoomInButton, "Button18"},
        {ui->resetButton, "Button21"},
        {ui->readoutPanel, "Panel3"},
        {ui->pointerTimeCaptionLabel, "Label37"},
        {ui->pointerTimeLabel, "Label9"},
        {ui->pointerValueCaptionLabel, "Label38"},
        {ui->pointerValueLabel, "Label10"},
        {ui->saveMeasurementButton, "Button5"},
        {ui->printButton, "Button7"},
        {ui->printSettingsButton, "PrintSettingsButton"},
    });
}

void GraphPage::SetMeasurementLoader(MeasurementLoader loader) {
    loadMeasurement = std::move(loader);
}

void GraphPage::SetNotesLoader(NotesLoader loader) {
    loadNotes = std::move(loader);
}

void GraphPage::SetRecordLoader(RecordLoader loader) {
    loadRecord = std::move(loader);
}

// The subject always gets the patient when one is loaded. The list is the first one when a first
// curve is shown, otherwise the second. If neither curve is shown, or the record cannot be read,
// the name has no start or number.
QString GraphPage::OfferedFileName(const QString& suffix, const QString& ending) const {
    OutputSubject subject;
    if (session.patientLoaded) {
        subject.patient = session.patient;
    }
    const QComboBox& list =
        view.firstCurve ? *ui->firstMeasurementComboBox : *ui->secondMeasurementComboBox;
    // Index 0 (or -1 on an empty list) with a first curve means the current run. Its number is
    // used only when the run was saved, still has its curve, and was stored under a directory
    // number.
    if (view.firstCurve && list.currentIndex() <= 0) {
        subject.start = RunStart(*view.firstCurve);
        if (run.saved && run.curve && IsDirectoryNumber(run.storedAsNumber.View())) {
            subject.number = run.storedAsNumber.Text();
        }
    } else if ((view.firstCurve || view.secondCurve) && loadRecord) {
        // Converts the list index into a record position. For example, count 4 and index 1 give
        // position 2, and index 3 gives position 0.
        if (const auto record = loadRecord(list.count() - list.currentIndex() - 1)) {
            subject.start = StoredStart(*record);
            subject.number = record->fileNumber.Text();
        }
    }
    return OutputFileName(subject, suffix, ending);
}

// The run just made is what the doctor wants to see, whichever stored
// measurement the first list showed before it.
void GraphPage::TakeNewRun() {
    // Qt emits activated only when the user chooses an item, so the choice is applied here by a
    // direct call.
    ui->firstMeasurementComboBox->setCurrentIndex(0);
    ShowFirstChoice();
}

// The scene holds raw pointers into view and run. A scene must be rebuilt after a curve or marker
// list changes, never kept.
GraphScene GraphPage::Scene() const {
    GraphScene scene;
    scene.first = view.firstCurve.get();
    scene.second = view.secondCurve.get();
    scene.firstMarkers = FirstMarkers();
    scene.secondMarkers = &view.secondMarkers;
    for (std::size_t i = 0; i < scene.curves.size(); ++i) {
        scene.curves[i] = {visibilityBoxes[i]->isChecked(), curveColours->Colour(i)};
    }
    for (std::size_t i = 0; i < scene.averageWeights.size(); ++i) {
        // Averaging is all or nothing per channel: weight 1 when its box is checked, 0 otherwise.
        scene.averageWeights[i] = averagingBoxes[i]->isChecked() ? 1 : 0;
    }
    scene.firstPosition = ui->firstPositionScrollBar->value();
    scene.secondPosition = ui->secondPositionScrollBar->value();
    scene.verticalPosition = ui->valueScrollBar->value();
    scene.verticalMax = ui->valueScrollBar->maximum();
    scene.scaleX = view.scaleX;
    scene.scaleY = view.scaleY;
    return scene;
}

// The current run's markers are shown as they are now, renamed or removed
// after the run; those of a new run being recorded are not yet the shown
// run's.
const EventMarkers* GraphPage::FirstMarkers() const {
    // A stored measurement chosen in the first list had its markers read into view.firstMarkers by
    // ShowFirstChoice.
    if (ui->firstMeasurementComboBox->currentIndex() > 0) {
        return &view.firstMarkers;
    }
    return run.inProgress ? nullptr : &run.markers;
}

bool GraphPage::AnyMeasurement() const {
    return view.firstCurve != nullptr || view.secondCurve != nullptr;
}

// The image is drawn first, update() then schedules the repaint, and the cursors are placed on the
// new scale.
void GraphPage::RedrawGraph() {
    DrawGraph(graphDisplay->Image(), Scene());
    graphDisplay->update();
    ShowCursors();
}

// Clicks are ignored while no curve is shown, so the cursors never stand without a measurement.
// The column becomes a reference-measurement time through the horizontal zoom ratio.
void GraphPage::ClickGraph(int x, bool shift) {
    if (!AnyMeasurement()) {
        return;
    }
    const GraphScene scene = Scene();
    const int time =
        TimeAtColumn(x, ReferencePosition(scene), view.zoomXNumerator, view.zoomXDenominator);
    if (shift) {
        cursors.SetSecond(time);
    } else {
        cursors.Click(time);
    }
    ShowCursors();
}

// Both the label lookup and the span must succeed. A false result lets HandleDisplayEvent treat
// the click as an ordinary click on the graph.
bool GraphPage::ClickMarkerLabel(QPoint point) {
    const GraphScene scene = Scene();
    const std::optional<GraphMarker> marker = MarkerWithLabelAt(scene, point);
    if (!marker) {
        return false;
    }
    const MarkedPhase phase{marker->measurement, marker->marker};
    const std::optional<PhaseSpan> span = SpanOfPhase(scene, phase);
    if (!span) {
        return false;
    }
    // The phase is passed along so the cursors know which marked phase they span.
    cursors.SpanPhase(span->first, span->second, phase);
    ShowCursors();
    return true;
}

void GraphPage::ClearCursors() {
    cursors.Clear();
    ShowCursors();
}

// The lines follow the reference measurement's samples through zoom and
// scrolling; the panel reads every shown measurement under them.
void GraphPage::ShowCursors() {
    // The same scene drives both the lines and the panel, so they agree. An absent cursor time
    // stays absent rather than becoming a column.
    const GraphScene scene = Scene();
    const int reference = ReferencePosition(scene);
    const auto column = [&](std::optional<int> time) -> std::optional<int> {
        if (!time) {
            return std::nullopt;
        }
        return PixelX(*time, reference, view.scaleX);
    };
    cursorLines->SetColumns(column(cursors.First()), column(cursors.Second()));
    // The panel is shown only on a visible page, because hideEvent hides it and it must not
    // reappear over another page.
    if (isVisible()) {
        cursorPanel->ShowReadings(cursors, scene);
    }
}

// The cursor window belongs to this page: it goes when the user turns to
// another page and comes back with him while the cursors stand. The graph
// is drawn afresh, with the current run's markers as they are now.
void GraphPage::showEvent(QShowEvent* event) {
    // The base handler runs first, then the graph is redrawn with the current state.
    QWidget::showEvent(event);
    RedrawGraph();
}

// The panel and tip are hidden before the base handling, so nothing of the page stays over the
// next one.
void GraphPage::hideEvent(QHideEvent* event) {
    cursorPanel->hide();
    pointerTip->hide();
    QWidget::hideEvent(event);
}

// Both cursors are needed to bound a range. When the dialog gives an empty path, nothing is
// written.
void GraphPage::SaveCursorRange() {
    if (!cursors.First() || !cursors.Second()) {
        return;
    }
    const QString path =
        AskCursorRangeFile(this, exportFolder, OfferedFileName(QStringLiteral("csv")));
    if (!path.isEmpty()) {
        SaveCursorRangeTo(path);
    }
}

void GraphPage::SaveCursorRangeTo(const QString& path) {
    // The samples come from the first curve when one is shown, otherwise from the second. Without
    // a curve or either cursor, nothing is written.
    PressureCurve* curve = view.firstCurve ? view.firstCurve.get() : view.secondCurve.get();
    if (curve == nullptr || !cursors.First() || !cursors.Second()) {
        return;
    }
    SaveCursorRangeCsv(*curve, *cursors.First(), *cursors.Second(), path);
}

// The top and bottom labels depend on the vertical zoom and on the bar's position within its
// range.
void GraphPage::ShowEdgeValues() {
    const int position = ui->valueScrollBar->value();
    const int max = ui->valueScrollBar->maximum();
    ui->topEdgeValueLabel->setNum(TopEdgeValue(view.scaleY, position, max));
    ui->bottomEdgeValueLabel->setNum(BottomEdgeValue(view.scaleY, position, max));
}

// The horizontal maxima follow each curve's last time, 0 without a curve. The vertical maximum
// follows the zoom, so this must run after any zoom change.
void GraphPage::ShowScaleReadouts() {
    ui->firstPositionScrollBar->setMaximum(LastTimeOf(view.firstCurve));
    ui->secondPositionScrollBar->setMaximum(LastTimeOf(view.secondCurve));
    ui->valueScrollBar->setMaximum(VerticalScrollMax(AnyMeasurement(), view.scaleY));
    ui->horizontalZoomLabel->setText(
        Text(RatioText('X', view.zoomXNumerator, view.zoomXDenominator)));
    ui->verticalZoomLabel->setText(
        Text(RatioText('Y', view.zoomYNumerator, view.zoomYDenominator)));
    ui->rightEdgeTimeLabel->setNum(RightEdgeMilliseconds(view.scaleX));
    ShowEdgeValues();
}

// Redrawing covers all three bars; the edge values change only with the vertical one, but are
// refreshed anyway.
void GraphPage::ScrollPositionChanged() {
    RedrawGraph();
    ShowEdgeValues();
}

// Each zoom step changes the view's scales first, then the ranges and labels, then the drawing
// that uses them.
void GraphPage::ZoomInHorizontally() {
    ZoomXIn(view);
    ShowScaleReadouts();
    RedrawGraph();
}

void GraphPage::ZoomOutHorizontally() {
    ZoomXOut(view);
    ShowScaleReadouts();
    RedrawGraph();
}

void GraphPage::ZoomInVertically() {
    // Read before ZoomYIn, which changes the ratio.
    const bool wasOneToOne = VerticalRatioIsOne(view);
    ZoomYIn(view);
    if (wasOneToOne) {
        // Zooming in from 1:1 shows the values from 0 upward.
        const int max = VerticalScrollMax(true, view.scaleY);
        ui->valueScrollBar->setMaximum(max);
        ui->valueScrollBar->setValue(max);
    }
    ShowScaleReadouts();
    RedrawGraph();
}

void GraphPage::ZoomOutVertically() {
    ZoomYOut(view);
    ShowScaleReadouts();
    RedrawGraph();
}

// Each setValue that changes a bar emits valueChanged and redraws. The final redraw covers the
// case where every bar was already at 0.
void GraphPage::ResetView() {
    ui->pointerTimeLabel->setText(QStringLiteral("0ms"));
    ui->pointerValueLabel->setText(QStringLiteral("0"));
    ui->firstPositionScrollBar->setValue(0);
    ui->secondPositionScrollBar->setValue(0);
    ui->valueScrollBar->setValue(0);
    ResetZoom(view);
    ShowScaleReadouts();
    RedrawGraph();
}

// Record position = listSize - selected - 1; with 5 items, index 1 is record 3. On failure or with
// no loader, the markers are cleared so none are left half read, and no curve is returned.
std::unique_ptr<PressureCurve> GraphPage::LoadStored(int listSize, int selected,
                                                     EventMarkers& markers) const {
    auto curve = std::make_unique<PressureCurve>();
    if (!loadMeasurement || !loadMeasurement(*curve, markers, listSize - selected - 1)) {
        markers.clear();
        return nullptr;
    }
    return curve;
}

// There is vertical range to scroll only when a curve is shown and the vertical scale is above 1.
// Otherwise the bar is pinned at 0 with no range.
void GraphPage::FitVerticalRangeToMeasurements() {
    if (AnyMeasurement() && view.scaleY > 1.0f) {
        ui->valueScrollBar->setMaximum(VerticalScrollMax(true, view.scaleY));
    } else {
        ui->valueScrollBar->setValue(0);
        ui->valueScrollBar->setMaximum(0);
    }
}

void GraphPage::ShowFirstChoice() {
    // The cursors stood on the measurement being replaced.
    cursors.Clear();
    view.firstCurve.reset();
    view.firstMarkers.clear();
    const int selected = ui->firstMeasurementComboBox->currentIndex();
    // Index 0, or -1 on an empty list, means the current run. The view gets its own copy of the
    // run's curve, and no curve if the run has none.
    if (selected <= 0) {
        if (run.curve) {
            view.firstCurve = std::make_unique<PressureCurve>(*run.curve);
        }
    } else {
        view.firstCurve =
            LoadStored(ui->firstMeasurementComboBox->count(), selected, view.firstMarkers);
    }
    ui->firstPositionScrollBar->setMaximum(LastTimeOf(view.firstCurve));
    FitVerticalRangeToMeasurements();
    RedrawGraph();
}

void GraphPage::ShowSecondChoice() {
    // Cursors are cleared only when no first curve is shown. With one shown they are kept through
    // a change of the second list.
    if (view.firstCurve == nullptr) {
        cursors.Clear();
    }
    view.secondCurve.reset();
    view.secondMarkers.clear();
    const int selected = ui->secondMeasurementComboBox->currentIndex();
    // Index 0 is "žádné", so the second curve stays empty.
    if (selected > 0) {
        view.secondCurve =
            LoadStored(ui->secondMeasurementComboBox->count(), selected, view.secondMarkers);
    }
    ui->secondPositionScrollBar->setMaximum(LastTimeOf(view.secondCurve));
    FitVerticalRangeToMeasurements();
    RedrawGraph();
}

void GraphPage::CurveBoxClicked(QCheckBox* box) {
    // Only the two average boxes change whether the averaging boxes can be used; every box
    // redraws.
    if (box == ui->firstAverageCheckBox || box == ui->secondAverageCheckBox) {
        // The averaging boxes can be changed only while an average is shown.
        const bool averageShown =
            ui->firstAverageCheckBox->isChecked() || ui->secondAverageCheckBox->isChecked();
        for (QCheckBox* averaging : averagingBoxes) {
            averaging->setEnabled(averageShown);
        }
    }
    RedrawGraph();
}

void GraphPage::ChooseCurveColour(QLabel* label) {
    // The chooser gets the session, and the graph is redrawn so a new colour shows at once.
    curveColours->Choose(*label, session, this);
    RedrawGraph();
}

void GraphPage::LoadDoctorColours() {
    curveColours->ShowColoursOf(session.doctor);
    RedrawGraph();
}

void GraphPage::LoadDoctorPrintOptions() {
    // Cleared first, so a logged-out session or an unreadable file leaves the defaults in place.
    printOptions = {};
    if (!session.loggedIn) {
        return;
    }
    const Result<PrintOptions> stored = PrintOptionsFile::Read(session.doctor);
    if (stored.HasValue()) {
        printOptions = stored.Value();
    }
    // Failures are reported even when a value was read.
    ReportFailures(stored.Failures());
}

// A cancelled dialog changes nothing. Without a login the confirmed options last only for this
// session and are not written.
void GraphPage::EditPrintOptions() {
    PrintSettingsDialog dialog(this);
    dialog.SetOptions(printOptions);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    printOptions = dialog.Options();
    if (session.loggedIn) {
        ReportFailures(PrintOptionsFile::Write(session.doctor, printOptions));
    }
}

// The time label, the value label and the tip all read the same column, so they agree with where a
// click would put a cursor.
void GraphPage::ShowValuesUnderPointer(int x, int y) {
    const GraphScene scene = Scene();
    // The reference measurement's own time, as the tip and the cursors read
    // it.
    const int milliseconds = MillisecondsAtColumn(x, ReferencePosition(scene), view.zoomXNumerator,
                                                  view.zoomXDenominator);
    ui->pointerTimeLabel->setText(QString::number(milliseconds) + QStringLiteral("ms"));
    ui->pointerValueLabel->setNum(
        PointerValue(y, view.scaleY, ui->valueScrollBar->value(), ui->valueScrollBar->maximum()));
    pointerTip->ShowAt(x, scene, view.zoomXNumerator, view.zoomXDenominator);
}

void GraphPage::SetSaveButtonEnabled(bool enabled) {
    ui->saveMeasurementButton->setEnabled(enabled);
}

void GraphPage::RequestSave() {
    Q_EMIT SaveMeasurementRequested();
}

// Index 0 of each list is fixed, so entry i sits at index i+1. Choices are applied by direct calls
// because setCurrentIndex emits no activated. First goes before second so ShowSecondChoice sees
// the new first curve.
void GraphPage::FillMeasurementLists(const QStringList& entries) {
    ui->firstMeasurementComboBox->clear();
    ui->firstMeasurementComboBox->addItem(QStringLiteral("aktuální měření"));
    ui->firstMeasurementComboBox->addItems(entries);
    ui->secondMeasurementComboBox->clear();
    ui->secondMeasurementComboBox->addItem(QStringLiteral("žádné"));
    ui->secondMeasurementComboBox->addItems(entries);
    ui->firstMeasurementComboBox->setCurrentIndex(0);
    ShowFirstChoice();
    ui->secondMeasurementComboBox->setCurrentIndex(0);
    ShowSecondChoice();
}

void GraphPage::ResetMeasurementLists() {
    // The curves follow what the lists show, so neither keeps a stored
    // measurement that is no longer offered.
    FillMeasurementLists({});
}

// Only the maxima are cleared; QScrollBar pulls a value above the new maximum down to it.
void GraphPage::ClearHorizontalScrollRanges() {
    ui->firstPositionScrollBar->setMaximum(0);
    ui->secondPositionScrollBar->setMaximum(0);
}

// The report is passed as a callable rather than composed here. It uses the print options' span.
void GraphPage::Print() {
    printout.Print(graphDisplay->Image(), session, printFolder,
                   OfferedFileName(QStringLiteral("pdf")), this, printOptions,
                   [this] { return Report(printOptions.span); });
}

// exec blocks until the menu closes. A dismissed menu returns null, which matches no action, and a
// disabled action cannot be chosen.
void GraphPage::ShowGraphMenu(const QPoint& globalPosition) {
    // The menu takes the pointer away from the display without a Leave.
    pointerTip->hide();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GraphMenu"));
    QAction* saveRange = menu.addAction(QStringLiteral("Uložit úsek mezi kurzory do &CSV…"));
    saveRange->setEnabled(cursors.Second().has_value());
    QAction* clear = menu.addAction(QStringLiteral("&Zrušit kurzory"));
    clear->setEnabled(cursors.Any());
    menu.addSeparator();
    QAction* report = menu.addAction(QStringLiteral("&Protokol…"));
    QAction* wholeRunReport = menu.addAction(QStringLiteral("Protokol celého &měření…"));
    QAction* clinic = menu.addAction(QStringLiteral("Údaje o &ambulanci…"));
    QAction* chosen = menu.exec(globalPosition);
    if (chosen == report) {
        PrintReport(printOptions.span);
    } else if (chosen == wholeRunReport) {
        PrintReport(ReportSpan::WholeRun);
    } else if (chosen == clinic) {
        ClinicDialog::Edit(this);
    } else if (chosen == saveRange) {
        SaveCursorRange();
    } else if (chosen == clear) {
        ClearCursors();
    }
}

// The display's own events: the readings under the pointer, the cursors
// and the menu. True when the event is used up.
bool GraphPage::HandleDisplayEvent(QEvent* event) {
    // Events used here are still passed on unless true is returned. Only the Esc key with cursors
    // standing and the context menu are used up.
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        ShowValuesUnderPointer(position.x(), position.y());
        return false;
    }
    case QEvent::Leave:
        pointerTip->hide();
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        const QPoint at = mouse->position().toPoint();
        const bool shift = mouse->modifiers().testFlag(Qt::ShiftModifier);
        // Shift skips the marker labels and goes straight to cursor 2. Otherwise a label click
        // takes precedence over an ordinary graph click.
        if (shift || !ClickMarkerLabel(at)) {
            ClickGraph(at.x(), shift);
        }
        return false;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && cursors.Any()) {
            ClearCursors();
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        ShowGraphMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        return false;
    }
}

bool GraphPage::eventFilter(QObject* watched, QEvent* event) {
    // Display events run through RunGuarded with the display as the object. Only a consumed event
    // stops the base filter.
    if (watched == graphDisplay) {
        bool used = false;
        RunGuarded(graphDisplay, [&] { used = HandleDisplayEvent(event); });
        if (used) {
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        // The colour choice needs a left-button release inside the label, so a press dragged off
        // the label does nothing.
        if (label != nullptr && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            RunGuarded(label, [&] { ChooseCurveColour(label); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reads the lists, cursors and notes loader at call time, and builds a fresh scene for the report.
ReportContents GraphPage::Report(ReportSpan span) const {
    const ReportSources sources{
        session,
        run,
        {ChoiceOf(*ui->firstMeasurementComboBox), ChoiceOf(*ui->secondMeasurementComboBox)},
        cursors,
        loadNotes};
    return ComposeReport(sources, Scene(), view, span, printOptions);
}

// The dialog offers the page's PDF name with "-protokol" added. The report is printed only when
// AskReportPrinter returns true.
void GraphPage::PrintReport(ReportSpan span) {
    QPrinter printer(QPrinter::HighResolution);
    if (AskReportPrinter(printer, printFolder,
                         OfferedFileName(QStringLiteral("pdf"), QStringLiteral("-protokol")), this,
                         printOptions.orientation)) {
        PrintReportTo(printer, span);
    }
}

// The leading :: names the free PrintReport function, which the member of the same name would
// otherwise hide.
void GraphPage::PrintReportTo(QPrinter& printer, ReportSpan span) {
    ::PrintReport(printer, Report(span));
}
