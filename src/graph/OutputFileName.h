#pragma once

#include "model/PatientRecord.h"
#include "model/PressureCurve.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the graph page's outputs (the cursor range's CSV, the printout and
// the report) are named after, as an export from the info page is: the
// open patient and the first measurement shown.
struct OutputSubject {
    std::optional<PatientRecord> patient; // none open
    QDateTime start;                      // invalid when nothing is shown
    QString number;                       // empty for a run not stored
};

// The start of a run as its curve has it.
QDateTime RunStart(const PressureCurve& curve);

// "Dvorakova_2026-12-16_2248_1" followed by `ending` and the suffix:
// "Dvorakova_2026-12-16_2248_1-protokol.pdf". Without a number (a run not
// stored) the start ends the name; with no patient it begins "Vaskolin".
QString OutputFileName(const OutputSubject& subject, const QString& suffix,
                       const QString& ending = {});
