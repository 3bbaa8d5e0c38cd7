#pragma once

#include "CursorSummary.h"
#include "GraphScene.h"
#include "PrintOptions.h"
#include "ReportLayout.h"
#include "model/PhaseFigures.h"
#include "store/ClinicSetting.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;

// The full-page report of what the graph page shows, for the patient's
// file: the clinic, the patient, the doctor and each shown measurement's
// start and exact length; the curves drawn from their samples, each
// channel in its colour and its own line style with its name at its end,
// over the visible window or the whole run on as many graphs as it takes;
// a legend, the cursors' readings, the figures of each marked phase, the
// notes in full, a signature line, and on every page the program, the
// print date and "strana N z M".

// A phase of a shown measurement, from a marker to the next or to the end:
// the marker's label, its start and end in time indexes and its figures
// (none when the next marker shares its sample).
struct ReportPhase {
    QString label;
    int from = 0;
    int to = 0;
    std::optional<std::array<ChannelFigures, 5>> channels;
};

struct ReportMeasurement {
    int index = 0;   // 0 for the first measurement, 1 for the second
    QString started; // as the lists show it, "05.03.2003 - 14:07"
    // From its first sample to its last, in time indexes: a 12-second run
    // holds the samples 0 to 1200.
    int length = 0;
    int position = 0; // its scroll position, in time indexes
    QString notes;
    // Readouts that came late, so that their values belong to a later
    // moment than their times; known for the current run only.
    std::uint32_t lateReadouts = 0;
    // The phases between its markers; none without markers.
    std::vector<ReportPhase> phases = {};
};

struct ReportPatient {
    QString name;        // "Nováková Jana"
    QString birthNumber; // as stored, "855215-1234"
    QString birthDate;   // "15. 2. 1985"; empty when the birth number gives none
    QString sex;         // "žena" or "muž"; empty when the birth number gives none
    QString insurer;
};

struct ReportContents {
    std::optional<ReportPatient> patient;
    QString doctor; // "Petr Černý", or empty
    ClinicSetting::ClinicDetails clinic;
    std::vector<ReportMeasurement> measurements;
    GraphScene scene;
    ReportSpan span = ReportSpan::VisibleWindow;
    int zoomXNumerator = 1;
    int zoomXDenominator = 1;
    int zoomYNumerator = 1;
    int zoomYDenominator = 1;
    // The cursors' readings when a cursor stands.
    std::optional<CursorSummary> cursors;
    QDateTime printed;
    // The curves, span, scale and grid the doctor chose to print; the span
    // above is the one printed.
    PrintOptions options;
    // The graph printout of "&Tisk" instead of the report: the graphs
    // alone under a header on every page (the options' header fields and
    // "strana N z M"), the notes after them when chosen.
    bool graphPrintout = false;
};

// Leaves visible only the curves that the options print.
void KeepPrintedCurves(GraphScene& scene, const PrintOptions& options);

// Prints the report, or the graph printout, on A4 in the printer's orientation (landscape unless
// chosen otherwise), in a job titled "Vaskolin"; a file of it is for its
// owner only. Throws EPrinter when the printer cannot be used, its queue
// stopped or rejecting jobs included.
void PrintReport(QPrinter& printer, const ReportContents& report);
