#pragma once

#include "GraphReport.h"
#include "model/EventMarker.h"

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class GraphCursors;
class PrintFolder;
class QPrinter;
class QWidget;
struct GraphView;
struct MeasurementRun;
struct Session;

// What one of the graph page's two lists shows: how many entries it
// offers, which one is chosen (0 for "aktuální měření" or "žádné") and
// that entry's text.
struct ListChoice {
    int count = 0;
    int selected = 0;
    QString text;
};

// The notes of a stored measurement: the one at index record `position`,
// or with no position the one the current run was stored as.
using ReportNotesLoader = std::function<QString(std::optional<int> position)>;

// What the report is made of besides the page's curves and zoom.
struct ReportSources {
    const Session& session;
    const MeasurementRun& run;
    std::array<ListChoice, 2> lists;
    const GraphCursors& cursors;
    ReportNotesLoader loadNotes;
};

// The phases of a run that its markers begin, for the report's table.
std::vector<ReportPhase> ReportPhases(const PressureCurve& curve, const EventMarkers& markers);

// The report of what the page shows, printed now: the open patient and
// the logged-in doctor, the clinic of the data folder, each shown
// measurement's start, length, scroll position and notes (the current run
// has them once it is stored) and the phases between its markers, the
// curves that the print options print, the zoom and the cursors.
ReportContents ComposeReport(const ReportSources& sources, const GraphScene& scene,
                             const GraphView& view, ReportSpan span,
                             const PrintOptions& options = {});

// "Protokol…": asks for the printer or PDF file of the report, on A4 in
// the print settings' orientation unless changed there, a file of the
// name given in the print folder; false when cancelled.
bool AskReportPrinter(QPrinter& printer, PrintFolder& folder, const QString& fileName,
                      QWidget* parent, PrintOrientation orientation = PrintOrientation::Landscape);
