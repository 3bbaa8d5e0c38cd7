#pragma once

#include <QString>

class ExportFolder;
class PressureCurve;
class QWidget;

// The samples of one measurement between the two cursors, saved as CSV
// from the graph's menu or the cursor panel.

// Asks for the file, offered under this name in the export folder, which
// remembers the folder chosen; empty when the doctor cancels.
QString AskCursorRangeFile(QWidget* parent, ExportFolder& folder, const QString& fileName);

// Writes the samples from time `from` to `to` to the file; a message says
// when it cannot be written.
void SaveCursorRangeCsv(PressureCurve& curve, int from, int to, const QString& path);
