#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Dates and times as a Czech system shows them, whatever the locale the
// program runs under: the short date "05.03.2003" and the long time
// "14:07:09" (hours without a leading zero, "9:05:03").
QString CzechShortDate(QDate date);
QString CzechLongTime(QTime time);
