/*
 * Asks for notes in the save dialog, stores the current run and drops the run's recovery file once
 * it is stored.
 */
#include "SaveMeasurement.h"

#include "measurement/SaveMeasurementDialog.h"
#include "model/MeasurementRun.h"
#include "model/ReportError.h"
#include "store/MeasurementStore.h"
#include "store/RecordingTime.h"
#include "store/RecoveryFile.h"

bool SaveMeasurement(Session& session, MeasurementRun& run, SaveMeasurementDialog& dialog) {
    if (!run.curve) {
        ReportError(ErrorCode::NoActiveMeasurement);
        return false;
    }
    const RecordingTime recorded = RecordingTime::Of(run.curve->recorded);
    // The notes start with the "poznámky:" line, and the doctor writes below it.
    if (!dialog.Ask(recorded.ShownDate(), recorded.ShownTime(), QStringLiteral("poznámky:\n"))) {
        return false;
    }
    const Result<FixedText<9>> stored =
        MeasurementStore(session, run).StoreCurrentMeasurement(dialog.Notes());
    // The recovery file is discarded only after the run is stored, so a failed store leaves it on
    // the disk.
    if (stored.HasValue()) {
        // Stored, the run needs its recovery file no more.
        run.RecordStored(stored.Value());
        RecoveryFile::Discard(run.recoveryFile);
        run.recoveryFile.clear();
    }
    // Failures are reported even when a value came back.
    ReportFailures(stored.Failures());
    return stored.HasValue();
}
