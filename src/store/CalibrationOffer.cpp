/*
 * Decides whether a doctor's kept calibration is offered for the run about to start, and words the
 * Czech question that offers it. IsOffered is the check; Question only formats the calibration it
 * is given.
 */
#include "CalibrationOffer.h"

#include "model/Cp1250.h"
#include "model/CzechDateTime.h"

#include <algorithm>

namespace CalibrationOffer {

bool IsOffered(const KeptCalibration::Calibration& kept, std::string_view runPortName,
               const QDateTime& now) {
    // An empty offsets list also counts as cleared, because all_of is true when there are no
    // elements.
    const bool cleared = std::all_of(kept.offsets.begin(), kept.offsets.end(),
                                     [](int offset) { return offset == 0; });
    if (cleared || kept.portName != runPortName || !kept.takenAt.isValid()) {
        return false;
    }
    const qint64 age = kept.takenAt.secsTo(now);
    // One taken 23 hours ago (82800 s) passes. One taken 25 hours ago (90000 s) does not, and
    // neither does one whose takenAt lies after now, since that gives a negative age.
    return age >= 0 && age <= longestAgeSeconds;
}

QString Question(const KeptCalibration::Calibration& kept) {
    const QDateTime local = kept.takenAt.toLocalTime();
    return QStringLiteral("Kalibrace z %1 %2, port %3. Použít?")
        .arg(CzechShortDate(local.date()), local.time().toString(QStringLiteral("H:mm")),
             Cp1250::Decode(kept.portName));
}

} // namespace CalibrationOffer
