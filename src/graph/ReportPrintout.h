#pragma once

#include "GraphReport.h"

#include <QString>

#include <array>
#include <functional>

class PrintFolder;
class QPrinter;
class QWidget;
struct GraphView;
struct Session;

// What one of the graph page's two lists shows: how many entries it
// offers, which one is chosen (0 for "aktuální měření" or "žádné") and
// that entry's text.
struct ListChoice {
    int count = 0;
    int selected = 0;
    QString text;
};

// The report of what the page shows, printed now: the open patient and
// the logged-in doctor, each shown measurement's start, length and notes
// (a run not yet stored has none), the curves and the zoom. `loadNotes`
// gives the notes of the stored measurement at index record `position`.
ReportContents ComposeReport(const Session& session, const GraphScene& scene, const GraphView& view,
                             const std::array<ListChoice, 2>& lists,
                             const std::function<QString(int position)>& loadNotes);

// "Protokol…": asks for the printer or PDF file of the report,
// "Vaskolin-protokol.pdf" in the print folder; false when cancelled.
bool AskReportPrinter(QPrinter& printer, PrintFolder& folder, QWidget* parent);
