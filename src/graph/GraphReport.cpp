/*
 * Lays out and prints the measurement report and the multi-page graph printout. PrintReport fixes
 * an A4 page at 300 dpi and scales the contents to the graph's size on that page. It then collects
 * the page's pieces into ReportParts: text lines, spaces, the legend, one graph per time stretch,
 * the cursor and phase tables, the notes and the signature. Each Part holds its height and a
 * painting closure. PageOfEachPart assigns the parts to pages from their heights alone, and the
 * parts are then painted top to bottom. Each page is finished with a numbered footer for the
 * report, or a numbered header for the graph printout.
 */
#include "GraphReport.h"

#include "GraphPrinter.h"
#include "GraphScales.h"
#include "ReadingTexts.h"
#include "ReportFonts.h"
#include "ReportGraph.h"
#include "export/ProgramName.h"

#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {
// At 300 dpi one millimetre is 300 / 25.4 ≈ 11.81 device pixels, the unit that every layout size
// below is multiplied by.
constexpr int reportResolution = 300;

// One piece of the report that is never split between pages: a line of
// text, a graph, the legend. It paints itself with its top at the given
// height.
struct Part {
    // The part's height in device pixels; pages are filled from these heights before anything is
    // painted.
    double height = 0;
    // Runs only when the pages are painted, after all parts are collected, so whatever it captures
    // by reference must still be alive then.
    std::function<void(QPainter& painter, double top)> paint;
};

// Collects the parts in page order. It measures text with the printer's own painter, so measuring
// leaves fonts set on it; that is why every paint closure sets its font and pen itself.
class ReportParts {
public:
    ReportParts(QPainter& target, double pageWidth, double millimetre)
        : painter(target), width(pageWidth), mm(millimetre) {}

    // The text wrapped at word boundaries to the page's width (a word
    // longer than a line is broken), one part per line.
    void Text(const QString& text, const QFont& font) {
        // Each newline starts a new paragraph, and each paragraph wraps on its own.
        for (const QString& paragraph : text.split(u'\n')) {
            for (const QString& line : WrappedLines(paragraph, font)) {
                // Set before taking the metrics, since fontMetrics reports the painter's current
                // font.
                painter.setFont(font);
                const QFontMetricsF metrics = painter.fontMetrics();
                // The closure copies the font and the line, so the part does not depend on this
                // call's locals.
                parts.push_back({metrics.height(), [=](QPainter& target, double top) {
                                     target.setFont(font);
                                     target.setPen(Qt::black);
                                     // The top is the line's upper edge; the baseline lies one
                                     // ascent below it.
                                     target.drawText(
                                         QPointF(0, top + target.fontMetrics().ascent()), line);
                                 }});
            }
        }
    }

    void Space(double millimetres) {
        // For example, Space(2) at 300 dpi adds an empty part about 23.6 pixels high.
        parts.push_back({millimetres * mm, [](QPainter&, double) {}});
    }

    void Add(Part part) { parts.push_back(std::move(part)); }

    // The height of a line of text in this font on the page.
    double LineHeight(const QFont& font) {
        // Leaves this font set on the painter.
        painter.setFont(font);
        return painter.fontMetrics().height();
    }

    // How wide the text is in this font on the page.
    double TextWidth(const QString& text, const QFont& font) {
        painter.setFont(font);
        return painter.fontMetrics().horizontalAdvance(text);
    }

    double Width() const { return width; }

    const std::vector<Part>& All() const { return parts; }

private:
    std::vector<QString> WrappedLines(const QString& paragraph, const QFont& font) {
        // An empty paragraph still yields one empty line, so blank lines in the text keep their
        // height.
        if (paragraph.isEmpty()) {
            return {QString()};
        }
        // Laid out against the printer device, so the wrap widths match what will be painted.
        QTextLayout layout(paragraph, font, painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        std::vector<QString> lines;
        layout.beginLayout();
        // Every line gets the full page width; createLine returns an invalid line once the text is
        // used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            // Spaces left at a wrap point are dropped from the stored line.
            while (text.endsWith(u' ')) {
                text.chop(1);
            }
            lines.push_back(text);
        }
        layout.endLayout();
        return lines;
    }

    QPainter& painter;
    double width;
    double mm;
    std::vector<Part> parts;
};

// The time between the two cursors, earlier one first; none while
// fewer than two stand.
std::optional<TimeStretch> CursorTimes(const ReportContents& report) {
    // There are no cursors, or only the first one has been placed.
    if (!report.cursors || !report.cursors->second) {
        return std::nullopt;
    }
    // minmax puts the earlier time first, so the stretch runs forward even when cursor 2 stands
    // left of cursor 1.
    const auto [from, to] = std::minmax(report.cursors->first, *report.cursors->second);
    return TimeStretch{from, to};
}

// The report as its graphs draw it at the options' scale on graphs
// `width` × `height` millimetres large: the display's zoom, the whole span
// across one graph, or fixed lengths per centimetre of paper. The graphs'
// stretches go to `stretches`.
ReportContents AtPrintedScale(const ReportContents& report, double width, double height,
                              std::vector<TimeStretch>& stretches) {
    // The copy keeps the caller's contents with all their curves and zoom.
    ReportContents scaled = report;
    KeepPrintedCurves(scaled.scene, report.options);
    const int window = WindowLength(report.zoomXNumerator, report.zoomXDenominator);
    // SpanTimes takes the span's times from the scene, the display window's length and the
    // cursors, if any.
    const TimeStretch times = SpanTimes(report.scene, report.span, window, CursorTimes(report));
    int length = window;
    const PrintOptions& options = report.options;
    // With FitToPage the whole span goes across one graph; the minimum of 1 keeps an empty span
    // from giving a zero length.
    if (options.scale == PrintScale::FitToPage) {
        length = std::max(1, times.to - times.from);
    } else if (options.scale == PrintScale::Fixed) {
        // With Fixed, the graph's width in centimetres times ms per cm gives the milliseconds
        // across it, which are then turned into time indices. For example, a 180 mm graph at 1000
        // ms/cm spans 18000 ms.
        length = std::max(1, int(std::lround(width / 10 * options.millisecondsPerCentimetre /
                                             millisecondsPerTimeIndex)));
        // For example, a 120 mm graph at 20 values/cm holds 240 values, so scaleY becomes
        // graphHeight / 240.
        scaled.scene.scaleY = float(graphHeight / (height / 10 * options.valuesPerCentimetre));
    }
    if (length != window) {
        // The time labels then step by the stretch's length across the graph.
        scaled.zoomXNumerator = graphWidth;
        scaled.zoomXDenominator = length;
    }
    // One graph per stretch of this length, so the span may take several graphs and pages.
    stretches = CutIntoStretches(times, length);
    return scaled;
}

QString SpanText(const ReportContents& report, const std::vector<TimeStretch>& stretches) {
    // The range runs from the first stretch's start to the last one's end, so it assumes at least
    // one stretch.
    const QString range =
        QStringLiteral("%1 až %2")
            .arg(SecondsText(stretches.front().from), SecondsText(stretches.back().to));
    QString what = QStringLiteral("úsek zobrazený na obrazovce");
    if (report.span == ReportSpan::WholeRun) {
        what = QStringLiteral("celé měření");
    } else if (report.span == ReportSpan::BetweenCursors && CursorTimes(report)) {
        what = QStringLiteral("úsek mezi kurzory");
    }
    const QString graph =
        QStringLiteral("Graf: %1, %2 (čas 1. zobrazeného měření); ").arg(what, range);
    const PrintOptions& options = report.options;
    // AsDisplayed breaks out to the zoom ratios below.
    switch (options.scale) {
    case PrintScale::FitToPage:
        return graph + QStringLiteral("Měřítko X: na šířku stránky, Y: %1:%2")
                           .arg(report.zoomYNumerator)
                           .arg(report.zoomYDenominator);
    case PrintScale::Fixed:
        return graph + QStringLiteral("Měřítko X: %1 s/cm, Y: %2/cm")
                           .arg(QLocale(QLocale::Czech).toString(options.SecondsPerCentimetre()),
                                QString::number(options.valuesPerCentimetre));
    case PrintScale::AsDisplayed:
        break;
    }
    return graph + QStringLiteral("Měřítko X: %1:%2, Y: %3:%4")
                       .arg(report.zoomXNumerator)
                       .arg(report.zoomXDenominator)
                       .arg(report.zoomYNumerator)
                       .arg(report.zoomYDenominator);
}

QString MeasurementText(const ReportContents& report, const ReportMeasurement& measurement) {
    QString text = QStringLiteral("%1: %2, délka %3")
                       .arg(MeasurementCaption(measurement.index), measurement.started,
                            SecondsText(measurement.length));
    // Only the measurement with index 1 notes its offset, and only when there are exactly two
    // measurements at different positions. The offset is its position minus the first's, so it is
    // negative when it starts earlier.
    if (measurement.index == 1 && report.measurements.size() == 2 &&
        report.measurements[0].position != measurement.position) {
        text += QStringLiteral(", posunuto o %1 proti 1. měření")
                    .arg(SecondsText(measurement.position - report.measurements[0].position));
    }
    return text;
}

void AddHeading(ReportParts& parts, const ReportContents& report,
                const std::vector<TimeStretch>& stretches) {
    // The order is fixed: title, clinic, patient, doctor, measurements, late-readout warnings,
    // then the span line, with each wrapped line as its own part.
    parts.Text(QStringLiteral("Protokol měření"), ReportFont(14, true));
    if (!report.clinic.name.isEmpty()) {
        parts.Text(report.clinic.name, ReportFont(10, true));
    }
    if (!report.clinic.address.isEmpty()) {
        parts.Text(report.clinic.address, ReportFont(10));
    }
    parts.Space(2);
    if (report.patient) {
        const ReportPatient& patient = *report.patient;
        parts.Text(QStringLiteral("Pacient: %1, RČ: %2").arg(patient.name, patient.birthNumber),
                   ReportFont(10));
        QStringList details;
        if (!patient.birthDate.isEmpty()) {
            details << QStringLiteral("datum narození: ") + patient.birthDate;
        }
        if (!patient.sex.isEmpty()) {
            details << QStringLiteral("pohlaví: ") + patient.sex;
        }
        // The insurer is always listed, even when empty, unlike the birth date and sex.
        details << QStringLiteral("pojišťovna: ") + patient.insurer;
        parts.Text(details.join(QStringLiteral(", ")), ReportFont(10));
    }
    if (!report.doctor.isEmpty()) {
        parts.Text(QStringLiteral("Lékař: ") + report.doctor, ReportFont(10));
    }
    for (const ReportMeasurement& measurement : report.measurements) {
        parts.Text(MeasurementText(report, measurement), ReportFont(10));
    }
    // A second pass, so the warnings stand after all the measurement lines.
    for (const ReportMeasurement& measurement : report.measurements) {
        if (measurement.lateReadouts > 0) {
            parts.Text(QStringLiteral("Upozornění: %1 – pozdních odečtů sondy: %2; jejich hodnoty "
                                      "patří k pozdějšímu okamžiku, než ukazuje jejich čas.")
                           .arg(MeasurementCaption(measurement.index))
                           .arg(measurement.lateReadouts),
                       ReportFont(10, true));
        }
    }
    parts.Text(SpanText(report, stretches), ReportFont(10));
}

// The cursors' readings: their times and the table under them in one
// piece, so that its rows stay with their head.
void AddCursors(ReportParts& parts, const CursorSummary& cursors, double mm) {
    // The second time and Δt appear only when the second cursor stands.
    QString times = QStringLiteral("Kurzory: kurzor 1: %1").arg(cursors.firstTime);
    if (!cursors.secondTime.isEmpty()) {
        times += QStringLiteral(", kurzor 2: %1, Δt = %2").arg(cursors.secondTime, cursors.span);
    }
    parts.Space(3);
    struct Row {
        QStringList cells;
        QColor colour;
        bool head;
    };
    std::vector<Row> rows{
        {{QStringLiteral("křivka"), QStringLiteral("kurzor 1"), QStringLiteral("kurzor 2"),
          QStringLiteral("rozdíl"), QStringLiteral("minimum"), QStringLiteral("maximum"),
          QStringLiteral("průměr")},
         Qt::black,
         true}};
    for (const CursorRow& reading : cursors.rows) {
        rows.push_back({{reading.caption, reading.atFirst, reading.atSecond, reading.difference,
                         reading.minimum, reading.maximum, reading.mean},
                        reading.colour,
                        false});
    }
    // Measured now on the layout painter, so the part's height is known before anything is
    // painted.
    const double timesHeight = parts.LineHeight(ReportFont(10, true));
    const double rowHeight = parts.LineHeight(ReportFont(9)) * 1.2;
    // One part holds the times line plus the head row and one row per curve; for example, four
    // curves give 5 rows of 1.2 line heights each.
    parts.Add({timesHeight + rowHeight * double(rows.size()), [=](QPainter& painter, double top) {
                   painter.setFont(ReportFont(10, true));
                   painter.setPen(Qt::black);
                   painter.drawText(QPointF(0, top + painter.fontMetrics().ascent()), times);
                   top += timesHeight;
                   for (std::size_t row = 0; row < rows.size(); ++row) {
                       painter.setFont(ReportFont(9, rows[row].head));
                       const QStringList& cells = rows[row].cells;
                       for (qsizetype cell = 0; cell < cells.size(); ++cell) {
                           // Only the curve's name takes the curve's colour.
                           painter.setPen(cell == 0 ? rows[row].colour : QColor(Qt::black));
                           // Column 0 is 20 mm wide at the left edge. Column n ≥ 1 is 22 mm wide
                           // and starts at 25 + 24(n−1) mm, so the last one (6) runs from 145 to
                           // 167 mm.
                           const QRectF box(cell == 0 ? 0 : (25 + 24 * double(cell - 1)) * mm,
                                            top + rowHeight * double(row),
                                            cell == 0 ? 20 * mm : 22 * mm, rowHeight);
                           painter.drawText(
                               box, (cell == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                               cells[cell]);
                       }
                   }
               }});
    // The notes follow as separate wrapped parts, so they may fall on the next page.
    for (const QString& note : cursors.spanNotes) {
        parts.Text(note, ReportFont(9));
    }
}

// The cells of a phase's rows: its label and span on its first row, each
// channel's figures on a row of its own; one row for a phase without
// samples.
std::vector<QStringList> PhaseRows(const ReportPhase& phase) {
    const QStringList span{phase.label, SecondsText(phase.from), SecondsText(phase.to)};
    // Without channel figures the phase shows only its label and span.
    if (!phase.channels) {
        return {span};
    }
    std::vector<QStringList> rows;
    // The span cells sit on channel 0's row only; the other four rows leave them empty so the
    // columns still line up.
    for (int channel = 0; channel < 5; ++channel) {
        const ChannelFigures& figures = (*phase.channels)[std::size_t(channel)];
        QStringList row = channel == 0 ? span : QStringList{QString(), QString(), QString()};
        // The rise cells stay empty when the phase has no rise figures.
        row << CurveCaption(channel) << MeanText(figures.mean) << QString::number(figures.minimum)
            << QString::number(figures.maximum) << SecondsText(int(figures.maximumAtMs / 10))
            << (figures.rise ? MeanText(*figures.rise) : QString())
            << (figures.aboveHalfRiseMs ? SecondsText(int(*figures.aboveHalfRiseMs / 10))
                                        : QString());
        rows.push_back(row);
    }
    return rows;
}

// The figures of each phase between a measurement's markers: a table under
// its heading, one piece per phase so that a phase's rows stay together,
// the heading and the column heads with the first one.
void AddPhases(ReportParts& parts, const ReportMeasurement& measurement, double mm) {
    // No phases means no table and no space.
    if (measurement.phases.empty()) {
        return;
    }
    parts.Space(3);
    const QString heading = QStringLiteral("Fáze – ") + MeasurementCaption(measurement.index);
    const double headingHeight = parts.LineHeight(ReportFont(9, true));
    const QStringList heads{QStringLiteral("fáze"),    QStringLiteral("od"),
                            QStringLiteral("do"),      QStringLiteral("kanál"),
                            QStringLiteral("průměr"),  QStringLiteral("minimum"),
                            QStringLiteral("maximum"), QStringLiteral("čas maxima"),
                            QStringLiteral("vzestup"), QStringLiteral("nad ½ vzestupu")};
    // Each column as wide as its widest cell (a head may take two lines,
    // so its widest word), a gap of 2 mm and 1 mm to spare; when the page
    // is still too narrow, the labels give way and are shortened.
    std::vector<double> widths(std::size_t(heads.size()), 0.0);
    // Each column widens to fit its text plus 3 mm: the 2 mm gap and 1 mm to spare.
    const auto widen = [&](qsizetype cell, const QString& text, const QFont& font) {
        double& column = widths[std::size_t(cell)];
        column = std::max(column, parts.TextWidth(text, font) + 3 * mm);
    };
    for (qsizetype cell = 0; cell < heads.size(); ++cell) {
        // Heads may wrap, so only their widest word counts; for "nad ½ vzestupu" that is
        // "vzestupu".
        for (const QString& word : heads[cell].split(u' ')) {
            widen(cell, word, ReportFont(9, true));
        }
    }
    for (const ReportPhase& phase : measurement.phases) {
        for (const QStringList& row : PhaseRows(phase)) {
            for (qsizetype cell = 0; cell < row.size(); ++cell) {
                widen(cell, row[cell], ReportFont(9));
            }
        }
    }
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Only the label column gives up the excess, down to 10 mm; for example, a 200 mm table on a
    // 186 mm page takes 14 mm from it.
    if (total > parts.Width()) {
        widths[0] = std::max(10 * mm, widths[0] - (total - parts.Width()));
    }
    // lefts[n] is the sum of the widths of the columns before n.
    std::vector<double> lefts{0.0};
    for (std::size_t column = 0; column + 1 < widths.size(); ++column) {
        lefts.push_back(lefts.back() + widths[column]);
    }
    const double rowHeight = parts.LineHeight(ReportFont(9)) * 1.2;
    // Two row heights leave room for a head that wraps onto a second line.
    const double headsHeight = 2 * rowHeight;
    for (std::size_t i = 0; i < measurement.phases.size(); ++i) {
        const std::vector<QStringList> rows = PhaseRows(measurement.phases[i]);
        const bool first = i == 0;
        // Only the first phase's part carries the heading and the column heads, so they never
        // stand on a page without rows.
        const double above = first ? headingHeight + headsHeight : 0.0;
        parts.Add(
            {above + rowHeight * double(rows.size()), [=](QPainter& painter, double top) {
                 painter.setPen(Qt::black);
                 // The gap goes left of a figure, right of a label; a
                 // head may wrap, a cell is shortened to its column.
                 const auto paintRow = [&](const QStringList& cells, double height, bool head) {
                     painter.setFont(ReportFont(9, head));
                     for (qsizetype cell = 0; cell < cells.size(); ++cell) {
                         const double gap = 2 * mm;
                         // Cell 0 starts at its column's edge and the others start 2 mm in; every
                         // box is 2 mm narrower than its column.
                         const QRectF box(lefts[std::size_t(cell)] + (cell == 0 ? 0.0 : gap), top,
                                          widths[std::size_t(cell)] - gap, height);
                         const int side = cell == 0 ? Qt::AlignLeft : Qt::AlignRight;
                         // Heads wrap and sit on the box's bottom, so one-line heads line up with
                         // two-line ones.
                         if (head) {
                             painter.drawText(box, side | Qt::AlignBottom | Qt::TextWordWrap,
                                              cells[cell]);
                         } else {
                             // Body cells are elided to their box, which matters when the label
                             // column was shortened.
                             painter.drawText(box, side | Qt::AlignVCenter,
                                              painter.fontMetrics().elidedText(
                                                  cells[cell], Qt::ElideRight, int(box.width())));
                         }
                     }
                     // Advances the part's own top parameter, so the next row paints below this
                     // one.
                     top += height;
                 };
                 if (first) {
                     painter.setFont(ReportFont(9, true));
                     painter.drawText(QPointF(0, top + painter.fontMetrics().ascent()), heading);
                     top += headingHeight;
                     paintRow(heads, headsHeight, true);
                 }
                 for (const QStringList& row : rows) {
                     paintRow(row, rowHeight, false);
                 }
             }});
    }
}

void AddNotes(ReportParts& parts, const ReportContents& report) {
    for (const ReportMeasurement& measurement : report.measurements) {
        // Notes of whitespace only count as none.
        if (measurement.notes.trimmed().isEmpty()) {
            continue;
        }
        parts.Space(3);
        parts.Text(QStringLiteral("Poznámky – ") + MeasurementCaption(measurement.index),
                   ReportFont(9, true));
        parts.Text(measurement.notes, ReportFont(9));
    }
}

void AddSignature(ReportParts& parts, double width, double mm) {
    parts.Space(12);
    // An 8 mm part: the label starts at the page's middle on a baseline 6 mm down, then a 0.2 mm
    // rule runs from 2 mm after the label to the right edge.
    parts.Add({8 * mm, [width, mm](QPainter& painter, double top) {
                   painter.setFont(ReportFont(10));
                   painter.setPen(Qt::black);
                   const double baseline = top + 6 * mm;
                   const QString label = QStringLiteral("Podpis lékaře:");
                   painter.drawText(QPointF(width / 2, baseline), label);
                   const double start =
                       width / 2 + painter.fontMetrics().horizontalAdvance(label) + 2 * mm;
                   painter.setPen(QPen(Qt::black, 0.2 * mm));
                   painter.drawLine(QPointF(start, baseline), QPointF(width, baseline));
               }});
}

QString PrintedText(const ReportContents& report) {
    return QStringLiteral("Vytištěno ") +
           report.printed.toString(QStringLiteral("d. M. yyyy H:mm"));
}

void PaintFooter(QPainter& painter, const ReportContents& report, double bottom, double width,
                 int page, int pages) {
    // The bottom is the page's lower edge. One line of this font is aligned to it, with the
    // program on the left, the page number in the centre and the print time on the right.
    painter.setFont(ReportFont(8));
    painter.setPen(Qt::black);
    const double height = painter.fontMetrics().height();
    const QRectF line(0, bottom - height, width, height);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, ProgramNameAndVersion());
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("strana %1 z %2").arg(page).arg(pages));
    painter.drawText(line, Qt::AlignRight | Qt::AlignBottom, PrintedText(report));
}

// The graph printout's header fields that the options choose, in one line.
QString PageHeaderText(const ReportContents& report) {
    const PrintOptions& options = report.options;
    QStringList fields;
    // The patient fields appear only when the report has a patient; the doctor and clinic fields
    // only when they are not empty.
    if (report.patient) {
        if (options.Shows(headerPatientName)) {
            fields << report.patient->name;
        }
        if (options.Shows(headerBirthNumber)) {
            fields << QStringLiteral("RČ: ") + report.patient->birthNumber;
        }
    }
    if (options.Shows(headerDoctor) && !report.doctor.isEmpty()) {
        fields << QStringLiteral("Lékař: ") + report.doctor;
    }
    if (options.Shows(headerClinic) && !report.clinic.name.isEmpty()) {
        fields << report.clinic.name;
    }
    if (options.Shows(headerPrintedAt)) {
        fields << PrintedText(report);
    }
    return fields.join(QStringLiteral(", "));
}

double PageHeaderHeight(QPainter& painter, double mm) {
    painter.setFont(ReportFont(10));
    // One header line plus 4 mm: 1 mm down to the rule and 3 mm below it.
    return painter.fontMetrics().height() + 4 * mm;
}

// The line over each page of the graph printout: the header's fields on
// the left, "strana N z M" on the right, a rule under them.
void PaintPageHeader(QPainter& painter, const ReportContents& report, double width, double mm,
                     int page, int pages) {
    painter.setFont(ReportFont(10));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics = painter.fontMetrics();
    const QString number = QStringLiteral("strana %1 z %2").arg(page).arg(pages);
    const double numberWidth = metrics.horizontalAdvance(number) + 1;
    const QRectF line(0, 0, width, metrics.height());
    painter.drawText(line, Qt::AlignRight | Qt::AlignTop, number);
    // The fields get the width left of the page number, less a 5 mm gap, and are elided to fit it.
    const QRectF fields(0, 0, width - numberWidth - 5 * mm, metrics.height());
    painter.drawText(fields, Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(PageHeaderText(report), Qt::ElideRight, fields.width()));
    painter.setPen(QPen(Qt::black, 0.2 * mm));
    const double rule = metrics.height() + 1 * mm;
    painter.drawLine(QPointF(0, rule), QPointF(width, rule));
}
} // namespace

void KeepPrintedCurves(GraphScene& scene, const PrintOptions& options) {
    // scene.curves holds curvesPerMeasurement entries per measurement, so the modulo maps curve k
    // of any measurement to option k. The &= only hides curves; it never shows one the display
    // hid.
    for (std::size_t curve = 0; curve < scene.curves.size(); ++curve) {
        scene.curves[curve].visible &= options.curves[curve % curvesPerMeasurement];
    }
}

void PrintReport(QPrinter& printer, const ReportContents& contents) {
    // A fixed 300 dpi, whatever the dialog chose.
    printer.setResolution(reportResolution);
    // The dialog's orientation is kept while the page is forced to A4 with 12 mm side margins and
    // 10 mm top and bottom margins.
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                      QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter));
    QPainter painter;
    // Throws EPrinter before any layout when the printer cannot be used.
    BeginPrintJob(printer, painter);

    // Device pixels per millimetre; at 300 dpi about 11.81.
    const double mm = painter.device()->logicalDpiX() / 25.4;
    // The printable area inside the margins; for portrait A4 that is 186 × 277 mm.
    const double width = painter.device()->width();
    const double height = painter.device()->height();
    // The graph keeps the display's proportions, with room for the values
    // on its left and the curves' names on its right.
    const double valueLabels = 14 * mm;
    const double curveNames = 14 * mm;
    const double graphWidthOnPage = width - valueLabels - curveNames;
    // The graph keeps the display's aspect ratio; in portrait A4 it is 186 − 28 = 158 mm wide.
    const double graphHeightOnPage = graphWidthOnPage * graphHeight / graphWidth;
    std::vector<TimeStretch> stretches;
    // The sizes are passed in millimetres, as AtPrintedScale expects.
    const ReportContents report =
        AtPrintedScale(contents, graphWidthOnPage / mm, graphHeightOnPage / mm, stretches);

    ReportParts parts(painter, width, mm);
    // The graph printout carries only the graphs and, optionally, the notes; the report adds the
    // heading, legend, tables and signature.
    if (!report.graphPrintout) {
        AddHeading(parts, report, stretches);
        parts.Space(2);
        // The call with false gives the part's height, and the one with true paints at top;
        // report, width and mm are captured by reference and stay alive until painting ends.
        parts.Add(
            {PaintLegend(painter, report, 0, width, mm, false), [&](QPainter& target, double top) {
                 PaintLegend(target, report, top, width, mm, true);
             }});
    }
    // The graph part holds 6 mm above the graph, the graph itself, its time labels and 3 mm below.
    const double graphPart =
        6 * mm + graphHeightOnPage + TimeLabelsHeight(painter, report) + 3 * mm;
    for (const TimeStretch& stretch : stretches) {
        // Each part copies its own stretch; everything else is captured by reference and outlives
        // the painting loop.
        parts.Add({graphPart, [&, stretch](QPainter& target, double top) {
                       const GraphFrame frame{valueLabels, top + 6 * mm, graphWidthOnPage,
                                              graphHeightOnPage, stretch};
                       PaintReportGraph(target, report, frame, mm);
                   }});
    }
    if (!report.graphPrintout) {
        if (report.cursors) {
            AddCursors(parts, *report.cursors, mm);
        }
        for (const ReportMeasurement& measurement : report.measurements) {
            AddPhases(parts, measurement, mm);
        }
        AddNotes(parts, report);
        AddSignature(parts, width, mm);
    } else if (report.options.Shows(headerNotes)) {
        AddNotes(parts, report);
    }

    std::vector<double> heights;
    for (const Part& part : parts.All()) {
        heights.push_back(part.height);
    }
    // The report is numbered at the foot of its pages, the graph printout
    // in the header over each of them.
    painter.setFont(ReportFont(8));
    // The 8-point font is set first because the footer's height is measured with it; a page
    // carries either the footer or the header, never both.
    const double footer = report.graphPrintout ? 0 : painter.fontMetrics().height() + 3 * mm;
    const double header = report.graphPrintout ? PageHeaderHeight(painter, mm) : 0;
    // pageOf[i] is the 0-based page of part i; each page holds the height left between the header
    // and the footer.
    const std::vector<int> pageOf = PageOfEachPart(heights, height - footer - header);
    // With no parts, one page is still printed.
    const int pages = pageOf.empty() ? 1 : pageOf.back() + 1;
    const auto finishPage = [&](int page) {
        if (report.graphPrintout) {
            PaintPageHeader(painter, report, width, mm, page, pages);
        } else {
            PaintFooter(painter, report, height, width, page, pages);
        }
    };
    // Parts start below the header, which is 0 for the report.
    double top = header;
    for (std::size_t i = 0; i < parts.All().size(); ++i) {
        // On a page change, the finished page gets its number (counted from 1) in its header or
        // footer before newPage is called.
        if (i > 0 && pageOf[i] != pageOf[i - 1]) {
            finishPage(pageOf[i - 1] + 1);
            printer.newPage();
            top = header;
        }
        parts.All()[i].paint(painter, top);
        top += parts.All()[i].height;
    }
    // The last page is finished here, including a page with no parts.
    finishPage(pages);
    painter.end();
}
