#pragma once

#include "ReportLayout.h"

#include <QPen>

class QPainter;
struct CurveStyle;
struct ReportContents;

// The report's graphs and legend, drawn as lines from the samples at the
// printer's own resolution. Lengths are in the device's pixels, `mm` of
// them to the millimetre.

// The pen of curve `curve` (0 to 4 for channels A to E, 5 for the
// average): its colour, and a line style of its own, so that channels of
// one colour still differ on paper.
QPen ReportCurvePen(const CurveStyle& style, int curve, double mm);

// The room a graph takes below its frame for its time labels: one row, or
// two when the second measurement is scrolled apart from the first.
double TimeLabelsHeight(QPainter& painter, const ReportContents& report);

// The grid (unless the print options leave it out), the values left of the frame and the times
// below it at the grid lines (the second measurement's own times in a row of their own when it is
// scrolled apart from the first), and every visible curve with its name at its end.
void PaintReportGraph(QPainter& painter, const ReportContents& report, const GraphFrame& frame,
                      double mm);

// The legend: a piece of each visible curve's line with its name, as
// many rows as `width` needs. Returns its height; with `paint` false it
// only measures.
double PaintLegend(QPainter& painter, const ReportContents& report, double top, double width,
                   double mm, bool paint);
