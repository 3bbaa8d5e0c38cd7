#pragma once

#include "GraphCursors.h"
#include "GraphPrintout.h"
#include "GraphScene.h"
#include "PrintFolder.h"
#include "PrintOptions.h"
#include "ReportLayout.h"
#include "ReportPrintout.h"
#include "export/ExportFolder.h"
#include "model/EventMarker.h"
#include "model/MeasurementRecord.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class GraphPage;
}

class CurveColourLabels;
class CursorLines;
class CursorPanel;
class PaintBox;
class PointerValuesTip;
class QPrinter;
struct ReportContents;
class QCheckBox;
class QImage;
class QLabel;
class PressureCurve;
struct GraphView;
struct MeasurementRun;
struct Session;

// The graph page: the current and stored measurements drawn, zoomed,
// scrolled, compared, averaged, read under the pointer and printed.
class GraphPage : public QWidget {
    Q_OBJECT

public:
    // The page keeps the two curves and the zoom in `view`, copies the
    // run's curve when a run ends and heads a printout with the session's
    // patient.
    GraphPage(GraphView& view, const MeasurementRun& run, const Session& session,
              QImage& graphBitmap, QWidget* parent);
    ~GraphPage() override;

    PaintBox& Display() { return *graphDisplay; }

    // Reads the stored measurement at index record `position` into an
    // empty curve, with the markers stored with it (none when they cannot
    // be read); false when the measurement cannot be read.
    using MeasurementLoader =
        std::function<bool(PressureCurve& curve, EventMarkers& markers, int position)>;
    void SetMeasurementLoader(MeasurementLoader loader);
    // The notes of the stored measurement at index record `position`, or
    // with no position of the one the current run was stored as, for the
    // report.
    using NotesLoader = std::function<QString(std::optional<int> position)>;
    void SetNotesLoader(NotesLoader loader);
    // The index record at `position`, which names an output after the
    // stored measurement it shows; none when it cannot be read.
    using RecordLoader = std::function<std::optional<MeasurementRecord>(int position)>;
    void SetRecordLoader(RecordLoader loader);
    // The name offered for an output of the page: after the patient and the
    // first measurement shown (see OutputFileName).
    QString OfferedFileName(const QString& suffix, const QString& ending = {}) const;

    // A run has ended: the first list goes back to "aktuální měření" and
    // shows the new run, whatever it showed before, and the graph is redrawn.
    void TakeNewRun();

    // The page's "&Uložit měření" follows the measurement page's one.
    void SetSaveButtonEnabled(bool enabled);
    // "&Uložit měření": asks for the run to be saved.
    void RequestSave();

    // The two lists offer these stored measurements, newest first, below
    // "aktuální měření" and "žádné"; both go back to their first items and
    // their choices are applied.
    void FillMeasurementLists(const QStringList& entries);
    // The two lists offer no stored measurement; the first curve is the
    // current measurement and there is no second one.
    void ResetMeasurementLists();
    // Closing the patient: nothing left to scroll horizontally.
    void ClearHorizontalScrollRanges();

    // A doctor logged in: the curves take the colours he chose before, or
    // the page's own colours when he has chosen none.
    void LoadDoctorColours();
    // A doctor logged in: "&Tisk" and the report print as he set them
    // before; a damaged settings file is reported and the defaults used.
    void LoadDoctorPrintOptions();
    // "Nastavení tisku…": shows the print settings; what is confirmed is
    // used from now on and kept in the doctor's folder.
    void EditPrintOptions();
    const PrintOptions& CurrentPrintOptions() const { return printOptions; }

    void RedrawGraph();
    // The scroll ranges, the zoom ratios and the edge labels as the view's
    // scales and curves make them.
    void ShowScaleReadouts();
    // "&Reset": zoom 1:1, scroll bars at 0, readouts cleared.
    void ResetView();
    // The measurement chosen in the first list ("aktuální měření" or a
    // stored one) becomes the first curve.
    void ShowFirstChoice();
    // The measurement chosen in the second list ("žádné" or a stored one)
    // becomes the second curve.
    void ShowSecondChoice();
    // "&Tisk": prints the picture, or with the print settings changed the
    // graphs as they say; throws EPrinter when no printer can be used.
    // The dialog offers a file named by OfferedFileName in the print
    // folder (see PrintFolder).
    void Print();

    // A click on the graph at column `x`: cursor 1, then cursor 2, then
    // the nearer of the two moves there; with Shift cursor 2 at once.
    void ClickGraph(int x, bool shift);
    // A click on a marker's label at `point`: the cursors span the phase
    // that the marker begins. False when no label is there.
    bool ClickMarkerLabel(QPoint point);
    // Esc or "Zrušit kurzory": no cursor.
    void ClearCursors();
    const GraphCursors& Cursors() const { return cursors; }
    // Asks for a file and writes the first measurement's samples between
    // the two cursors to it as CSV.
    void SaveCursorRange();
    // Writes them to this file; a message says when it cannot be written.
    void SaveCursorRangeTo(const QString& path);
    // "Protokol…": the full-page report of the visible window, the whole
    // run or between the cursors, with the curves, scale, orientation and
    // grid of the print settings, to a printer or a PDF file chosen in the
    // print dialog.
    void PrintReport(ReportSpan span = ReportSpan::VisibleWindow);
    void PrintReportTo(QPrinter& printer, ReportSpan span = ReportSpan::VisibleWindow);

Q_SIGNALS:
    // "&Uložit měření" was pressed: the main window saves the run.
    void SaveMeasurementRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void NameControls();
    void ScrollPositionChanged();
    void ZoomInHorizontally();
    void ZoomOutHorizontally();
    void ZoomInVertically();
    void ZoomOutVertically();
    void CurveBoxClicked(QCheckBox* box);
    void ChooseCurveColour(QLabel* label);
    void ShowValuesUnderPointer(int x, int y);
    void ShowCursors();
    void ShowGraphMenu(const QPoint& globalPosition);
    bool HandleDisplayEvent(QEvent* event);
    ReportContents Report(ReportSpan span) const;

    GraphScene Scene() const;
    bool AnyMeasurement() const;
    std::unique_ptr<PressureCurve> LoadStored(int listSize, int selected,
                                              EventMarkers& markers) const;
    const EventMarkers* FirstMarkers() const;
    void FitVerticalRangeToMeasurements();
    void ShowEdgeValues();

    GraphView& view;
    const MeasurementRun& run;
    const Session& session;
    std::unique_ptr<Ui::GraphPage> ui;
    PaintBox* graphDisplay;
    MeasurementLoader loadMeasurement;
    NotesLoader loadNotes;
    RecordLoader loadRecord;
    std::array<QCheckBox*, 12> visibilityBoxes{};
    std::array<QCheckBox*, 5> averagingBoxes{};
    GraphCursors cursors;
    PointerValuesTip* pointerTip;
    CursorLines* cursorLines;
    CursorPanel* cursorPanel;
    std::unique_ptr<CurveColourLabels> curveColours;
    GraphPrintout printout;
    PrintOptions printOptions;
    PrintFolder printFolder;
    ExportFolder exportFolder;
};
