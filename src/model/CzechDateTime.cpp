/*
 * Formats with fixed patterns rather than the locale, so a date in March gives "05.03.2003" and
 * the time 9:05:03 keeps its hour unpadded.
 */
#include "CzechDateTime.h"

QString CzechShortDate(QDate date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString CzechLongTime(QTime time) {
    return time.toString(QStringLiteral("H:mm:ss"));
}
