#include "SaveMeasurement.h"

#include "MeasurementStore.h"
#include "RecordingTime.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "model/ReportError.h"

bool SaveMeasurement(AppState& state, SaveMeasurementDialog& dialog) {
    if (!state.run.curve) {
        ReportError(ErrorCode::NoActiveMeasurement);
        return false;
    }
    const RecordingTime recorded = RecordingTime::Of(state.run.curve->recorded);
    if (!dialog.Ask(recorded.ShownDate(), recorded.ShownTime(), QStringLiteral("poznámky:\n"))) {
        return false;
    }
    return MeasurementStore(state).StoreCurrentMeasurement(dialog.Notes());
}
