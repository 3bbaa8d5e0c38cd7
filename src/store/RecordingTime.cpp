/*
 * Turns a stored day count into a date and time of day, and formats them for storage or for
 * display.
 */
#include "RecordingTime.h"

#include "model/CzechDateTime.h"

#include <cmath>

namespace {
constexpr qint64 millisecondsPerDay = 86'400'000;
const QDate dayZero(1899, 12, 30);
} // namespace

RecordingTime RecordingTime::Of(DayCount recorded) {
    // Floor, not truncation: -0.25 gives day -1 and a fraction of 0.75, so 18:00 on 29.12.1899.
    auto days = qint64(std::floor(recorded));
    // For example, 1.5 gives day 1 and 43,200,000 ms, so noon on 31.12.1899.
    auto milliseconds =
        qint64(std::llround((recorded - double(days)) * double(millisecondsPerDay)));
    // A time a hair below midnight rounds up into the next day.
    if (milliseconds >= millisecondsPerDay) {
        ++days;
        milliseconds -= millisecondsPerDay;
    }
    return {dayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(milliseconds))};
}

QString RecordingTime::StoredDate() const {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString RecordingTime::StoredTime() const {
    return time.toString(QStringLiteral("hh:mm"));
}

QString RecordingTime::ShownDate() const {
    return CzechShortDate(date);
}

QString RecordingTime::ShownTime() const {
    return CzechLongTime(time);
}
