#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class GraphCursors;
struct GraphScene;

// What the cursors read off the shown measurements, written for the doctor:
// the cursor window shows it and the report prints it.

// One visible curve's readings: its value at each cursor, their difference
// and the minimum, maximum and mean between the cursors. A value the curve
// does not have there is "–" at a cursor and empty otherwise.
struct CursorRow {
    QString caption; // "1 A"
    QColor colour;
    QString atFirst;
    QString atSecond;
    QString difference;
    QString minimum;
    QString maximum;
    QString mean;
};

// One channel's figures in the marked phase the cursors span: its mean,
// minimum and maximum, when it reached the maximum, the maximum's rise over
// the mean of the phase before and how long the channel stayed above half
// of that rise ("–" in the first phase, which has none before it).
struct PhaseRow {
    QString caption; // "A"
    QColor colour;
    QString mean;
    QString minimum;
    QString maximum;
    QString maximumAt;
    QString rise;
    QString aboveHalfRise;
};

struct CursorSummary {
    // Where the cursors stand, as reference time indexes.
    int first = 0;
    std::optional<int> second;
    QString firstTime;  // "1,20 s"
    QString secondTime; // empty while cursor 2 does not stand
    QString span;       // Δt, empty while cursor 2 does not stand
    std::vector<CursorRow> rows;
    // For each measurement whose samples do not reach both cursors, what
    // the minimum, maximum and mean cover.
    QStringList spanNotes;
    // While the cursors span exactly the phase whose marker's label was
    // clicked: what the phase is, and the figures of channels A to E (none
    // when the phase holds no sample). Empty otherwise.
    QString phaseTitle;
    std::vector<PhaseRow> phaseRows;
};

// The readings of the cursors that stand; cursor 1 must stand.
CursorSummary SummariseCursors(const GraphCursors& cursors, const GraphScene& scene);
