/*
 * Turns the cursors' positions into the texts of a CursorSummary: the times, and for each shown
 * measurement's visible curves the values at each cursor, their difference and the statistics
 * between them. It also adds notes where a measurement's samples cover less than the cursors do
 * and, while the cursors still span a marked phase, the figures of each channel in that phase.
 * Each cursor's reference time is shifted into each measurement's own time through MatchingTime
 * before anything is read.
 */
#include "CursorSummary.h"

#include "CurveReading.h"
#include "GraphCursors.h"
#include "GraphMarkers.h"
#include "GraphScene.h"
#include "ReadingTexts.h"
#include "model/PhaseFigures.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
// A missing reading shows as a dash; values is indexed by the curve number 0 to 5.
QString ValueText(const std::optional<SampleReading>& reading, int curve) {
    return reading ? QString::number(reading->values[std::size_t(curve)]) : QStringLiteral("–");
}

// The note for a measurement whose samples do not reach both cursors;
// empty when they do.
QString SpanNote(const ShownMeasurement& shown, const std::optional<RangeReading>& between,
                 int span) {
    if (!between) {
        return QStringLiteral("%1 nemá mezi kurzory žádná data.")
            .arg(MeasurementCaption(shown.index));
    }
    // The samples found must stretch as far as the cursors do, e.g. cursors at 120 and 180 (span
    // 60) with samples only from 120 to 150 give 30 < 60, so the note is written.
    if (between->lastTime - between->firstTime >= span) {
        return {};
    }
    return QStringLiteral("%1 má mezi kurzory data jen od %2 do %3 (%4): minimum, maximum "
                          "a průměr platí jen pro ně.")
        .arg(MeasurementCaption(shown.index), SecondsText(between->firstTime),
             SecondsText(between->lastTime), SecondsText(between->lastTime - between->firstTime));
}

// One channel's figures as the cursor window writes them.
PhaseRow PhaseRowOf(const ChannelFigures& figures, int channel, const QColor& colour) {
    const QString none = QStringLiteral("–");
    PhaseRow row;
    row.caption = CurveCaption(channel);
    row.colour = colour;
    row.mean = MeanText(figures.mean);
    row.minimum = QString::number(figures.minimum);
    row.maximum = QString::number(figures.maximum);
    row.maximumAt = MillisecondsAsSecondsText(figures.maximumAtMs);
    // Rise and time above half the rise are optional and show as a dash when absent.
    row.rise = figures.rise ? MeanText(*figures.rise) : none;
    row.aboveHalfRise =
        figures.aboveHalfRiseMs ? MillisecondsAsSecondsText(*figures.aboveHalfRiseMs) : none;
    return row;
}

// The figures of the marked phase, when the cursors still span exactly
// that phase: scrolling the other measurement or moving a cursor ends it.
void AddPhaseFigures(CursorSummary& summary, const GraphCursors& cursors, const GraphScene& scene) {
    const std::optional<MarkedPhase> phase = cursors.Phase();
    if (!phase) {
        return;
    }
    const std::optional<PhaseSpan> span = SpanOfPhase(scene, *phase);
    // SpanOfPhase gives nothing when the marker's sample lies past the measurement's end, so that
    // ends the figures as well.
    if (!span || cursors.First() != span->first || cursors.Second() != span->second) {
        return;
    }
    for (const ShownMeasurement& shown : ShownMeasurements(scene)) {
        if (shown.index != phase->measurement) {
            continue;
        }
        const std::vector<PhaseFigures> phases = FiguresOfPhases(shown.samples, shown.markers);
        // A marker without a figures entry gives neither a title nor rows.
        if (phase->marker >= phases.size()) {
            return;
        }
        const PhaseFigures& figures = phases[phase->marker];
        // Up to the next marker, or to the last sample.
        const std::size_t end =
            std::min(figures.firstSample + figures.samples, shown.samples.size() - 1);
        summary.phaseTitle =
            QStringLiteral("fáze „%1“ v %2: od %3 do %4")
                .arg(shown.markers[phase->marker].label, MeasurementCaption(shown.index),
                     SecondsText(shown.samples[figures.firstSample].time),
                     SecondsText(shown.samples[end].time));
        // The title is set already, so a phase without samples shows its title with no rows.
        if (!figures.channels) {
            return;
        }
        // Only the five channels A to E get a row; the average curve, number 5, gets none.
        for (int channel = 0; channel < 5; ++channel) {
            summary.phaseRows.push_back(PhaseRowOf((*figures.channels)[std::size_t(channel)],
                                                   channel, shown.styles[channel].colour));
        }
    }
}
} // namespace

CursorSummary SummariseCursors(const GraphCursors& cursors, const GraphScene& scene) {
    CursorSummary summary;
    // value_or(0) reads position 0 if cursor 1 does not stand.
    const int first = cursors.First().value_or(0);
    summary.first = first;
    summary.second = cursors.Second();
    summary.firstTime = SecondsText(first);
    if (cursors.Second()) {
        summary.secondTime = SecondsText(*cursors.Second());
        // Δt is taken as an absolute value because cursor 2 may stand left of cursor 1.
        summary.span = SecondsText(std::abs(*cursors.Second() - first));
    }
    const int reference = ReferencePosition(scene);
    for (const ShownMeasurement& shown : ShownMeasurements(scene)) {
        // Each measurement is read at the time lying under the same column, e.g. cursor 300 with
        // the reference scrolled to 100 and this measurement to 250 gives 450.
        const int firstTime = MatchingTime(first, reference, shown.position);
        const auto atFirst = ReadingAt(shown.samples, firstTime, scene.averageWeights);
        std::optional<SampleReading> atSecond;
        std::optional<RangeReading> between;
        if (cursors.Second()) {
            const int secondTime = MatchingTime(*cursors.Second(), reference, shown.position);
            atSecond = ReadingAt(shown.samples, secondTime, scene.averageWeights);
            between = ReadingBetween(shown.samples, firstTime, secondTime, scene.averageWeights);
            if (const QString note = SpanNote(shown, between, std::abs(secondTime - firstTime));
                !note.isEmpty()) {
                // Notes are collected only while cursor 2 stands.
                summary.spanNotes << note;
            }
        }
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            if (!shown.styles[curve].visible) {
                continue;
            }
            CursorRow row;
            row.caption = QStringLiteral("%1 %2").arg(shown.index + 1).arg(CurveCaption(curve));
            row.colour = shown.styles[curve].colour;
            row.atFirst = ValueText(atFirst, curve);
            row.atSecond = ValueText(atSecond, curve);
            const auto index = std::size_t(curve);
            // The difference needs both readings; otherwise it stays empty.
            if (atFirst && atSecond) {
                row.difference = QString::number(atSecond->values[index] - atFirst->values[index]);
            }
            if (between) {
                const RangeStatistics& statistics = between->curves[index];
                row.minimum = QString::number(statistics.minimum);
                row.maximum = QString::number(statistics.maximum);
                row.mean = MeanText(statistics.mean);
            }
            summary.rows.push_back(row);
        }
    }
    AddPhaseFigures(summary, cursors, scene);
    return summary;
}
