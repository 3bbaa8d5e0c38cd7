/*
 * Paints the report's graph onto a page: the optional grid, the frame, value labels at its left,
 * one or two rows of times below it, the curves of the shown measurements and the cursors, and
 * separately the legend. Positions come from a GraphFrame, which maps time indexes and values to
 * page coordinates, and from a grid of graphWidth columns by graphHeight rows stepped by gridStep,
 * with times taken at the report's zoom. Lengths are given in millimetres through `mm`, the page
 * units per millimetre. TimeLabelsHeight, and PaintLegend with `paint` false, let the caller
 * measure space before painting; both use the same fonts as the painting so the measures hold.
 */
#include "ReportGraph.h"

#include "CursorLines.h"
#include "GraphCursors.h"
#include "GraphReport.h"
#include "GraphScales.h"
#include "ReadingTexts.h"
#include "ReportFonts.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <optional>

namespace {
// Grid and label spacing in display columns and rows; the grid, the value labels and the time
// labels all step by it so they line up.
constexpr int gridStep = 20;

// Dashes in pen widths; empty for a solid line.
const std::array<QList<qreal>, curvesPerMeasurement> dashes = {{
    {},
    {12, 3},
    {1, 3},
    {6, 3, 1, 3},
    {3, 4},
    {},
}};

// The time without its unit: SecondsText's " s" is chopped, so "12,34 s" gives "12,34"; the unit
// goes in the row's caption instead.
QString Seconds(int timeIndex) {
    return SecondsText(timeIndex).chopped(2);
}

// Measurement number from 1 then the curve's caption, e.g. measurement 0 and curve 5 give "1
// průměr".
QString CurveName(int measurement, int curve) {
    return QStringLiteral("%1 %2").arg(measurement + 1).arg(CurveCaption(curve));
}

// Whether both measurements are shown and scrolled apart, so that one
// time axis does not fit both.
bool SecondScrolledApart(const GraphScene& scene) {
    const std::vector<ShownMeasurement> shown = ShownMeasurements(scene);
    return shown.size() == 2 && shown[0].position != shown[1].position;
}

// One curve of a measurement across the frame's stretch, from the last
// sample before it to the first one after it, so that the line runs on
// to the frame's edges; empty when no sample lies in the stretch. `end`
// becomes the last sample seen in the frame, where the curve's name goes;
// none when the curve runs outside the frame's values all along.
QPainterPath CurvePath(const ShownMeasurement& measurement, int curve, const GraphFrame& frame,
                       const GraphScene& scene, std::optional<QPointF>& end) {
    // Moves the measurement's sample times onto the reference timeline the frame uses; e.g.
    // reference 100 and position 40 give a shift of 60, so a sample at 10 lands at 70.
    const int shift = ReferencePosition(scene) - measurement.position;
    QPainterPath path;
    bool inside = false;
    const PressureCurve& samples = measurement.samples;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int time = samples[i].time + shift;
        // The samples are taken as ascending in time: one before the stretch is kept only when the
        // next one reaches it, so just the last one before the stretch starts the path at the left
        // edge.
        const bool nextReaches =
            i + 1 < samples.size() && samples[i + 1].time + shift >= frame.stretch.from;
        if (time < frame.stretch.from && !nextReaches) {
            continue;
        }
        const QPointF point(frame.X(time),
                            frame.Y(CurveValue(samples[i], curve, scene.averageWeights), scene));
        if (path.elementCount() == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
        // Only samples inside the stretch count as the curve being present; end follows the last
        // of them whose y lies within the frame's height.
        if (time >= frame.stretch.from && time < frame.stretch.to) {
            inside = true;
            if (point.y() >= frame.top && point.y() <= frame.top + frame.height) {
                end = point;
            }
        }
        // The first sample at or past the stretch's end is drawn so the line reaches the right
        // edge, and the rest are skipped.
        if (time >= frame.stretch.to) {
            break;
        }
    }
    // A path built only from samples outside the stretch is dropped, e.g. one sample before it and
    // one after with none between.
    return inside ? path : QPainterPath();
}

// Draws interior lines only: column 0 and graphWidth are the frame's own edges; rows count up from
// the bottom row graphHeight - 1 so they match the value labels.
void PaintGrid(QPainter& painter, const GraphFrame& frame, double mm) {
    painter.setPen(QPen(QColor(200, 200, 200), 0.15 * mm));
    for (int column = gridStep; column < graphWidth; column += gridStep) {
        const double x = frame.left + column * frame.width / graphWidth;
        painter.drawLine(QPointF(x, frame.top), QPointF(x, frame.top + frame.height));
    }
    for (int row = graphHeight - 1; row > 0; row -= gridStep) {
        const double y = frame.top + row * frame.height / graphHeight;
        painter.drawLine(QPointF(frame.left, y), QPointF(frame.left + frame.width, y));
    }
}

// One label per grid row, read through PointerValue at that display row with the scene's vertical
// scale, position and maximum.
void PaintValueLabels(QPainter& painter, const ReportContents& report, const GraphFrame& frame) {
    painter.setFont(ReportFont(7));
    const QFontMetricsF metrics = painter.fontMetrics();
    const GraphScene& scene = report.scene;
    for (int row = graphHeight - 1; row > 0; row -= gridStep) {
        const QString value = QString::number(
            PointerValue(row, scene.scaleY, scene.verticalPosition, scene.verticalMax));
        const double y = frame.top + row * frame.height / graphHeight;
        // Right-aligned in the left margin, ending one average character width before the frame,
        // and centred on the row.
        painter.drawText(QRectF(0, y - metrics.height() / 2,
                                frame.left - metrics.averageCharWidth(), metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, value);
    }
    // The axis caption just above the frame's top-left, in a box three margins wide.
    painter.drawText(QRectF(0, frame.top - metrics.height() - 2, frame.left * 3, metrics.height()),
                     Qt::AlignLeft, QStringLiteral("hodnota"));
}

// One row of times under the frame, starting at `from` in the times of
// the measurement the row is for.
void PaintTimeRow(QPainter& painter, const ReportContents& report, const GraphFrame& frame,
                  int from, double top, const QString& caption) {
    const QFontMetricsF metrics = painter.fontMetrics();
    // One grid step in page units; each time label is centred in a cell this wide.
    const double step = gridStep * frame.width / graphWidth;
    for (int column = 0; column < graphWidth; column += gridStep) {
        // TimeAtColumn turns a display column into a time index counted from `from` at the
        // report's zoom; labels start at column 0, the frame's left edge.
        const int time = TimeAtColumn(column, from, report.zoomXNumerator, report.zoomXDenominator);
        const double x = frame.left + column * frame.width / graphWidth;
        painter.drawText(QRectF(x - step / 2, top, step, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, Seconds(time));
    }
    // The row's caption stands right of the frame, in a box just wide enough for it.
    painter.drawText(QRectF(frame.left + frame.width + metrics.averageCharWidth(), top,
                            metrics.horizontalAdvance(caption) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, caption);
}

void PaintTimeLabels(QPainter& painter, const ReportContents& report, const GraphFrame& frame) {
    painter.setFont(ReportFont(7));
    painter.setPen(Qt::black);
    // Two page units below the frame, the gap TimeLabelsHeight also counts.
    const double top = frame.top + frame.height + 2;
    const GraphScene& scene = report.scene;
    if (!SecondScrolledApart(scene)) {
        PaintTimeRow(painter, report, frame, frame.stretch.from, top, QStringLiteral("t [s]"));
        return;
    }
    const double row = painter.fontMetrics().height();
    PaintTimeRow(painter, report, frame, frame.stretch.from, top,
                 MeasurementCaption(0) + QStringLiteral(" t [s]"));
    // The second measurement's time at the frame's left edge, matched from the reference timeline
    // to its own position, so its row reads in its own times.
    const int secondFrom =
        MatchingTime(frame.stretch.from, ReferencePosition(scene), scene.secondPosition);
    PaintTimeRow(painter, report, frame, secondFrom, top + row,
                 MeasurementCaption(1) + QStringLiteral(" t [s]"));
}

// The cursors that stand in the frame's stretch, as dashed lines in their
// colours with their numbers above the frame.
void PaintCursors(QPainter& painter, const ReportContents& report, const GraphFrame& frame,
                  double mm) {
    // With no cursors set nothing is drawn.
    if (!report.cursors) {
        return;
    }
    painter.setFont(ReportFont(7, true));
    const QFontMetricsF metrics = painter.fontMetrics();
    const auto line = [&](int time, const QColor& colour, const QString& number) {
        // A cursor outside the frame's stretch is skipped whole, line and number.
        if (time < frame.stretch.from || time >= frame.stretch.to) {
            return;
        }
        const double x = frame.X(time);
        QPen pen(colour, 0.3 * mm);
        pen.setDashPattern({4, 3});
        painter.setPen(pen);
        painter.drawLine(QPointF(x, frame.top), QPointF(x, frame.top + frame.height));
        painter.setPen(colour);
        // The number sits above the frame in a 6 mm box centred on the line.
        painter.drawText(QRectF(x - 3 * mm, frame.top - metrics.height(), 6 * mm, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, number);
    };
    line(report.cursors->first, CursorLines::FirstColour(), QStringLiteral("1"));
    if (report.cursors->second) {
        line(*report.cursors->second, CursorLines::SecondColour(), QStringLiteral("2"));
    }
}

// The curves of both measurements, the second first so that the first
// lies on top, each named at its end; names that would cover another are
// moved down.
void PaintCurves(QPainter& painter, const ReportContents& report, const GraphFrame& frame,
                 double mm) {
    const QRectF area(frame.left, frame.top, frame.width, frame.height);
    std::vector<ShownMeasurement> shown = ShownMeasurements(report.scene);
    std::vector<QRectF> names;
    painter.setFont(ReportFont(6.5));
    const QFontMetricsF metrics = painter.fontMetrics();
    // Reverse order paints the second measurement first, under the first.
    for (auto measurement = shown.rbegin(); measurement != shown.rend(); ++measurement) {
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            const CurveStyle& style = measurement->styles[curve];
            if (!style.visible) {
                continue;
            }
            std::optional<QPointF> end;
            const QPainterPath path = CurvePath(*measurement, curve, frame, report.scene, end);
            if (path.isEmpty()) {
                continue;
            }
            // The clip is saved and restored so it limits the curve to the frame but not the name
            // drawn after it.
            painter.save();
            painter.setClipRect(area);
            painter.setPen(ReportCurvePen(style, curve, mm));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            painter.restore();
            // A curve whose samples in the stretch all lie outside the frame's values gets no
            // name.
            if (!end) {
                continue;
            }

            const QString name = CurveName(measurement->index, curve);
            // The name starts 1 mm right of the curve's end, centred on it, and is then clamped
            // into the frame's height.
            QRectF box(end->x() + mm, end->y() - metrics.height() / 2,
                       metrics.horizontalAdvance(name) + 1, metrics.height());
            box.moveTop(std::clamp(box.top(), area.top(), area.bottom() - box.height()));
            // Each overlap moves the box to the bottom of the name it hits; the pass repeats until
            // a whole pass finds none, since a move can make a new overlap with a name already
            // checked.
            for (bool moved = true; moved;) {
                moved = false;
                for (const QRectF& other : names) {
                    if (box.intersects(other)) {
                        box.moveTop(other.bottom());
                        moved = true;
                    }
                }
            }
            // Placed names are kept so later names, the other measurement's included, keep clear
            // of them.
            names.push_back(box);
            painter.setPen(style.colour);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);
        }
    }
}
} // namespace

QPen ReportCurvePen(const CurveStyle& style, int curve, double mm) {
    // The average is drawn twice as thick, 0.6 mm against 0.3 mm.
    QPen pen(style.colour, (curve == averageCurve ? 0.6 : 0.3) * mm);
    // Flat caps keep each dash at its set length; Qt reads dash lengths in pen widths, so the
    // dashes scale with the line.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Channel A and the average stay solid; curve must be 0 to 5 to index the dash table.
    if (!dashes[std::size_t(curve)].isEmpty()) {
        pen.setDashPattern(dashes[std::size_t(curve)]);
    }
    return pen;
}

double TimeLabelsHeight(QPainter& painter, const ReportContents& report) {
    painter.setFont(ReportFont(7));
    // Must match PaintTimeLabels: the same 7 pt font, one or two rows and the 2-unit gap above
    // them.
    return (SecondScrolledApart(report.scene) ? 2 : 1) * painter.fontMetrics().height() + 2;
}

void PaintReportGraph(QPainter& painter, const ReportContents& report, const GraphFrame& frame,
                      double mm) {
    // The grid goes first so the frame, labels and curves lie over it.
    if (report.options.grid) {
        PaintGrid(painter, frame, mm);
    }
    // This black pen also draws the value labels, which set only a font.
    painter.setPen(QPen(Qt::black, 0.2 * mm));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(frame.left, frame.top, frame.width, frame.height));
    PaintValueLabels(painter, report, frame);
    PaintTimeLabels(painter, report, frame);
    PaintCurves(painter, report, frame, mm);
    // Cursors go last so they stand over the curves.
    PaintCursors(painter, report, frame, mm);
}

double PaintLegend(QPainter& painter, const ReportContents& report, double top, double width,
                   double mm, bool paint) {
    // With `paint` false this only measures, with the same font and wrapping, so the caller can
    // reserve the height before painting.
    painter.setFont(ReportFont(9));
    const QFontMetricsF metrics = painter.fontMetrics();
    double x = 0;
    double y = top;
    for (const ShownMeasurement& shown : ShownMeasurements(report.scene)) {
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            const CurveStyle& style = shown.styles[curve];
            if (!style.visible) {
                continue;
            }
            const QString caption = CurveName(shown.index, curve);
            // Each item: a 12 mm sample line, a 1 mm gap, the caption and 4 mm before the next
            // item.
            const double itemWidth = 13 * mm + metrics.horizontalAdvance(caption) + 4 * mm;
            // Wraps to a new row when the item would pass `width`, but never before a row's first
            // item, so an over-wide item still takes a row of its own.
            if (x > 0 && x + itemWidth > width) {
                x = 0;
                y += metrics.height();
            }
            if (paint) {
                const double middle = y + metrics.height() / 2;
                painter.setPen(ReportCurvePen(style, curve, mm));
                painter.drawLine(QPointF(x, middle), QPointF(x + 12 * mm, middle));
                painter.setPen(Qt::black);
                painter.drawText(QPointF(x + 13 * mm, y + metrics.ascent()), caption);
            }
            x += itemWidth;
        }
    }
    // The rows used times the line height; e.g. items on two rows give two heights, and no visible
    // curve still gives one.
    return y - top + metrics.height();
}
