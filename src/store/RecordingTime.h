#pragma once

#include "model/PressureCurve.h"

#include <QDate>
#include <QString>
#include <QTime>

// The local date and time at which a curve was started, as the calendar and
// the clock show it.
struct RecordingTime {
    QDate date;
    QTime time; // to the millisecond

    static RecordingTime Of(DayCount recorded);

    // The stored forms, "dd.mm.yyyy" and "hh:mm" (seconds dropped).
    QString StoredDate() const;
    QString StoredTime() const;

    // The Czech short date and long time, as the save dialog shows them.
    QString ShownDate() const;
    QString ShownTime() const;
};
