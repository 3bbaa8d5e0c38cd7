/*
 * Builds the graph page's loader of stored measurements: a closure that opens a MeasurementStore
 * on each call, reads the samples at a list position, and then reads the markers by the file
 * number that load returned.
 */
#include "StoredMeasurementLoader.h"

#include "model/MeasurementRecord.h"
#include "model/ReportError.h"
#include "store/MeasurementStore.h"

GraphPage::MeasurementLoader StoredMeasurementLoader(Session& session, const MeasurementRun& run) {
    // The closure holds references to session and run, so both must outlive it.
    return [&session, &run](PressureCurve& curve, EventMarkers& markers, int position) {
        MeasurementStore store(session, run);
        const Result<FixedText<9>> loaded = store.LoadMeasurement(curve, position);
        ReportFailures(loaded.Failures());
        if (!loaded.HasValue()) {
            return false;
        }
        MeasurementRecord record;
        record.fileNumber = loaded.Value();
        const Result<EventMarkers> stored = store.ReadMarkers(record, curve.size());
        ReportFailures(stored.Failures());
        // When the markers cannot be read, the curve is shown with none and the load still counts
        // as done.
        markers = stored.HasValue() ? stored.Value() : EventMarkers{};
        return true;
    };
}
