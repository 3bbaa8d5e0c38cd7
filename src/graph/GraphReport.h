#pragma once

#include "GraphScene.h"

#include <QDateTime>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;

// The full-page report of what the graph page shows: A4 landscape with
// the patient, the doctor and each shown measurement's start and length,
// the graph across the page with both axes labelled at the grid lines, a
// legend, the zoom ratios, the measurements' notes and a footer with the
// program and the print date. The plain print of the picture stays beside
// it.
struct ReportMeasurement {
    int index = 0;   // 0 for the first measurement, 1 for the second
    QString started; // as the lists show it, "05.03.2003 - 14:07"
    int samples = 0;
    QString notes;
};

struct ReportContents {
    QString patient; // "Novák Jan, RČ: 850215/1234", or empty
    QString doctor;  // "MUDr. ...", or empty
    std::vector<ReportMeasurement> measurements;
    GraphScene scene;
    int zoomXNumerator = 1;
    int zoomXDenominator = 1;
    int zoomYNumerator = 1;
    int zoomYDenominator = 1;
    QDateTime printed;
};

// Sets the printer to A4 landscape and prints the report on one page, in
// a job titled "Vaskolin"; a file of it is for its owner only. Throws
// EPrinter when the printer cannot be used, its queue stopped or rejecting
// jobs included.
void PrintReport(QPrinter& printer, const ReportContents& report);

// Lays the report out on the painter's device.
void PaintReport(QPainter& painter, const ReportContents& report);
