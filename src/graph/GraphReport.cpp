#include "GraphReport.h"

#include "GraphCursors.h"
#include "GraphPrinter.h"
#include "GraphRenderer.h"
#include "GraphScales.h"
#include "ReadingTexts.h"
#include "export/ProgramName.h"
#include "widgets/PaintBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace {
constexpr int gridStep = 20;
constexpr int reportResolution = 300;

// Lengths on the page in millimetres, whatever the device's resolution.
struct PageUnits {
    double pixelsPerMillimetre;
    int operator()(double millimetres) const { return int(millimetres * pixelsPerMillimetre); }
};

QFont Font(double points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString Seconds(int timeIndex) {
    return SecondsText(timeIndex).chopped(2);
}

// The text lines at the top: title, patient, doctor, measurements.
int PaintHeading(QPainter& painter, const ReportContents& report, const PageUnits& mm) {
    int y = 0;
    const auto line = [&](const QString& text, const QFont& font) {
        painter.setFont(font);
        y += painter.fontMetrics().height();
        painter.drawText(0, y - painter.fontMetrics().descent(), text);
    };
    line(QStringLiteral("Protokol měření"), Font(14, true));
    if (!report.patient.isEmpty()) {
        line(QStringLiteral("Pacient: ") + report.patient, Font(10));
    }
    if (!report.doctor.isEmpty()) {
        line(QStringLiteral("Lékař: ") + report.doctor, Font(10));
    }
    for (const ReportMeasurement& measurement : report.measurements) {
        line(QStringLiteral("%1: %2, délka %3")
                 .arg(MeasurementCaption(measurement.index), measurement.started,
                      SecondsText(measurement.samples)),
             Font(10));
    }
    return y + mm(3);
}

// The picture across `area` with the values left of it and the times
// below it, labelled at the grid lines.
void PaintGraph(QPainter& painter, const ReportContents& report, const QRect& area) {
    QImage picture = MakeDisplayImage();
    DrawGraph(picture, report.scene);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(area, picture);
    painter.setPen(Qt::black);
    painter.drawRect(area);

    const double scaleX = double(area.width()) / graphWidth;
    const double scaleY = double(area.height()) / graphHeight;
    painter.setFont(Font(7));
    const QFontMetrics metrics = painter.fontMetrics();
    const GraphScene& scene = report.scene;
    for (int row = graphHeight - 1; row > 0; row -= gridStep) {
        const QString value = QString::number(
            PointerValue(row, scene.scaleY, scene.verticalPosition, scene.verticalMax));
        const int y = area.top() + int(row * scaleY);
        painter.drawText(QRect(0, y - metrics.height() / 2,
                               area.left() - metrics.averageCharWidth(), metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, value);
    }
    const int reference = ReferencePosition(scene);
    for (int column = 0; column < graphWidth; column += gridStep) {
        const int time =
            TimeAtColumn(column, reference, report.zoomXNumerator, report.zoomXDenominator);
        const int x = area.left() + int(column * scaleX);
        const int width = int(gridStep * scaleX);
        painter.drawText(QRect(x - width / 2, area.bottom() + 2, width, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, Seconds(time));
    }
    painter.drawText(
        QRect(area.right() - 200, area.bottom() + metrics.height() + 2, 200, metrics.height()),
        Qt::AlignRight, QStringLiteral("t [s]"));
    painter.drawText(QRect(0, area.top() - metrics.height() - 2, area.left(), metrics.height()),
                     Qt::AlignLeft, QStringLiteral("hodnota"));
}

// Legend and zoom in one line; returns its height.
int PaintLegend(QPainter& painter, const ReportContents& report, int top, const PageUnits& mm) {
    painter.setFont(Font(9));
    const QFontMetrics metrics = painter.fontMetrics();
    int x = 0;
    const int middle = top + metrics.height() / 2;
    for (const ShownMeasurement& shown : ShownMeasurements(report.scene)) {
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            const CurveStyle& style = shown.styles[curve];
            if (!style.visible) {
                continue;
            }
            painter.setPen(QPen(style.colour, mm(0.6)));
            painter.drawLine(x, middle, x + mm(6), middle);
            x += mm(7);
            painter.setPen(Qt::black);
            const QString caption =
                QStringLiteral("%1 %2").arg(shown.index + 1).arg(CurveCaption(curve));
            painter.drawText(x, top + metrics.ascent(), caption);
            x += metrics.horizontalAdvance(caption) + mm(4);
        }
    }
    painter.drawText(x + mm(4), top + metrics.ascent(),
                     QStringLiteral("Měřítko X: %1:%2, Y: %3:%4")
                         .arg(report.zoomXNumerator)
                         .arg(report.zoomXDenominator)
                         .arg(report.zoomYNumerator)
                         .arg(report.zoomYDenominator));
    return metrics.height();
}

void PaintNotes(QPainter& painter, const ReportContents& report, const QRect& area) {
    QString html;
    for (const ReportMeasurement& measurement : report.measurements) {
        if (measurement.notes.trimmed().isEmpty()) {
            continue;
        }
        html += QStringLiteral("<p><b>Poznámky – %1</b><br>%2</p>")
                    .arg(MeasurementCaption(measurement.index),
                         measurement.notes.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    }
    QTextDocument document;
    document.setDefaultFont(Font(9));
    document.documentLayout()->setPaintDevice(painter.device());
    document.setHtml(html);
    document.setTextWidth(area.width());
    painter.save();
    painter.translate(area.topLeft());
    document.drawContents(&painter, QRect(QPoint(0, 0), area.size()));
    painter.restore();
}

void PaintFooter(QPainter& painter, const ReportContents& report, int bottom, int width) {
    painter.setFont(Font(8));
    painter.setPen(Qt::black);
    const QString printed = report.printed.toString(QStringLiteral("d. M. yyyy H:mm"));
    painter.drawText(
        QRect(0, bottom - painter.fontMetrics().height(), width, painter.fontMetrics().height()),
        Qt::AlignLeft | Qt::AlignBottom, ProgramNameAndVersion());
    painter.drawText(
        QRect(0, bottom - painter.fontMetrics().height(), width, painter.fontMetrics().height()),
        Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Vytištěno ") + printed);
}
} // namespace

void PaintReport(QPainter& painter, const ReportContents& report) {
    const QPaintDevice& device = *painter.device();
    const PageUnits mm{device.logicalDpiX() / 25.4};
    const int width = device.width();
    const int height = device.height();

    int top = PaintHeading(painter, report, mm);
    const int valueLabels = mm(14);
    const int graphHeightOnPage = int(double(width - valueLabels) * graphHeight / graphWidth);
    const QRect graph(valueLabels, top + mm(4), width - valueLabels, graphHeightOnPage);
    PaintGraph(painter, report, graph);
    top = graph.bottom() + mm(9);
    top += PaintLegend(painter, report, top, mm) + mm(3);
    const int footer = mm(6);
    PaintNotes(painter, report, QRect(0, top, width, height - footer - top));
    PaintFooter(painter, report, height, width);
}

void PrintReport(QPrinter& printer, const ReportContents& report) {
    printer.setResolution(reportResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter));
    QPainter painter;
    BeginPrintJob(printer, painter);
    PaintReport(painter, report);
    painter.end();
}
