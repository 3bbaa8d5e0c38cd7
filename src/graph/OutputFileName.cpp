/*
 * Names the graph page's outputs through the export naming, then slips `ending` in before the
 * suffix.
 */
#include "OutputFileName.h"

#include "export/ExportFileName.h"
#include "export/ExportedMeasurement.h"
#include "store/RecordingTime.h"

QDateTime RunStart(const PressureCurve& curve) {
    const RecordingTime recorded = RecordingTime::Of(curve.recorded);
    return QDateTime(recorded.date, recorded.time);
}

QString OutputFileName(const OutputSubject& subject, const QString& suffix, const QString& ending) {
    ExportedMeasurement named;
    if (subject.patient) {
        named.patient = *subject.patient;
    }
    named.start = subject.start;
    named.number = subject.number;
    QString name = ExportFileName(named, suffix);
    // For "X_1.pdf" with suffix "pdf", this inserts at 7 − 3 − 1 = 3, just before the dot.
    name.insert(name.size() - suffix.size() - 1, ending);
    return name;
}
