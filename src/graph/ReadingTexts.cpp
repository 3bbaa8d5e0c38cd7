/*
 * Formats the graph's times, curve and measurement captions and values for the doctor, with the
 * Czech locale's decimal comma.
 */
#include "ReadingTexts.h"

#include "GraphScene.h"

#include <QLocale>

namespace {
QLocale Czech() {
    QLocale locale(QLocale::Czech, QLocale::CzechRepublic);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Built once; group separators are left out, so 1234.5 s reads "1234,50 s".
const QLocale czech = Czech();
constexpr int millisecondsPerSample = 10;
} // namespace

QString SecondsText(int timeIndex) {
    // Widened before multiplying so large indexes cannot overflow int; e.g. index 1234 gives 12340
    // ms, "12,34 s".
    return MillisecondsAsSecondsText(std::int64_t(timeIndex) * millisecondsPerSample);
}

QString MillisecondsAsSecondsText(std::int64_t milliseconds) {
    return czech.toString(double(milliseconds) / 1000.0, 'f', 2) + QStringLiteral(" s");
}

QString CurveCaption(int curve) {
    if (curve == averageCurve) {
        return QStringLiteral("průměr");
    }
    // Letters by offset from 'A': curve 0 is A, curve 4 is E.
    return QString(QChar(u'A' + curve));
}

QString MeasurementCaption(int measurement) {
    return QString::number(measurement + 1) + QStringLiteral(". měření");
}

QString MeanText(double value) {
    return czech.toString(value, 'f', 1);
}
