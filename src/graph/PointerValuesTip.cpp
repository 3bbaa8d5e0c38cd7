/*
 * Shows a tooltip-style label under the graph display that lists, for the column under the
 * pointer, each shown measurement's time and the value of each of its visible curves. ShowAt
 * collects the shown measurements, builds one HTML table row for each, sizes the label to the text
 * and then places it centred under the column, kept inside the screen's available area.
 */
#include "PointerValuesTip.h"

#include "CurveReading.h"
#include "GraphCursors.h"
#include "GraphScene.h"
#include "ReadingTexts.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// Room for the value labels under the display's bottom edge.
constexpr int gapBelowDisplay = 16;

QString ColouredCaption(const CurveStyle& style, int curve) {
    return QStringLiteral("<b style=\"color:%1\">%2</b>")
        .arg(style.colour.name(), CurveCaption(curve).toHtmlEscaped());
}

QString MeasurementRow(const ShownMeasurement& shown, int x, int zoomNumerator, int zoomDenominator,
                       const AverageWeights& weights) {
    // The column maps back to a time index through the measurement's own scroll position, so the
    // two rows can show different times.
    const int time = TimeAtColumn(x, shown.position, zoomNumerator, zoomDenominator);
    QString row = QStringLiteral("<tr><td>%1</td><td>&nbsp;%2&nbsp;</td>")
                      .arg(MeasurementCaption(shown.index), SecondsText(time));
    const auto reading = ReadingAt(shown.samples, time, weights);
    for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
        if (!shown.styles[curve].visible) {
            continue;
        }
        // When ReadingAt returns nothing, each visible curve gets a dash, so the row still lists
        // all its captions.
        const QString value =
            reading ? QString::number(reading->values[std::size_t(curve)]) : QStringLiteral("–");
        row += QStringLiteral("<td>&nbsp;%1&nbsp;%2</td>")
                   .arg(ColouredCaption(shown.styles[curve], curve), value);
    }
    return row + QStringLiteral("</tr>");
}
} // namespace

PointerValuesTip::PointerValuesTip(QWidget* graphDisplay)
    : QLabel(graphDisplay, Qt::ToolTip), display(graphDisplay) {
    setObjectName(QStringLiteral("PointerValuesTip"));
    setTextFormat(Qt::RichText);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(2);
}

void PointerValuesTip::ShowAt(int x, const GraphScene& scene, int zoomNumerator,
                              int zoomDenominator) {
    const std::vector<ShownMeasurement> shown = ShownMeasurements(scene);
    if (shown.empty()) {
        hide();
        return;
    }
    QString rows;
    for (const ShownMeasurement& measurement : shown) {
        rows +=
            MeasurementRow(measurement, x, zoomNumerator, zoomDenominator, scene.averageWeights);
    }
    setText(QStringLiteral("<table cellspacing=\"0\">%1</table>").arg(rows));
    // The size must follow the new text before placing, since PlaceBelowDisplay centres by
    // width().
    adjustSize();
    PlaceBelowDisplay(x);
    show();
}

void PointerValuesTip::PlaceBelowDisplay(int x) {
    const QPoint below = display->mapToGlobal(QPoint(x, display->height() + gapBelowDisplay));
    QPoint topLeft(below.x() - width() / 2, below.y());
    if (const QScreen* screen = display->screen()) {
        const QRect available = screen->availableGeometry();
        // The upper bound is held at the left edge or above it, so that clamp never gets a bound
        // below its lower one when the label is wider than the screen.
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() - width())));
    }
    move(topLeft);
}
