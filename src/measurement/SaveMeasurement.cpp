#include "SaveMeasurement.h"

#include "MeasurementStore.h"
#include "RecordingTime.h"
#include "TForm4.h"
#include "core/AppState.h"
#include "core/ReportError.h"

bool SaveMeasurement(AppState& state, TForm4& dialog) {
    if (!state.currentGraf) {
        ReportError(5);
        return false;
    }
    const RecordingTime recorded = RecordingTime::Of(state.currentGraf->recorded);
    if (!dialog.Ask(recorded.ShownDate(), recorded.ShownTime(), QStringLiteral("poznámky:\n"))) {
        return false;
    }
    return MeasurementStore(state).StoreCurrentMeasurement(dialog.Notes());
}
