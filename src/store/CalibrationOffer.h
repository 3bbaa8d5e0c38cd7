#pragma once

#include "KeptCalibration.h"

#include <QDateTime>
#include <QString>

#include <string_view>

// Whether a doctor's kept calibration is offered for the run about to
// start, and the question that offers it. A probe's offsets drift, so only
// one taken within the last day on the port the run reads is offered; one
// from another port, or dated after now (the clock was set back), is not.
namespace CalibrationOffer {

inline constexpr qint64 longestAgeSeconds = 24 * 60 * 60;

bool IsOffered(const KeptCalibration::Calibration& kept, std::string_view runPortName,
               const QDateTime& now);

// "Kalibrace z 16.12.2026 14:05, port COM1. Použít?", in local time.
QString Question(const KeptCalibration::Calibration& kept);

} // namespace CalibrationOffer
