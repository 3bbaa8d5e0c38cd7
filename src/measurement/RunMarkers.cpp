/*
 * Writes a run's edited markers where the run is kept, and makes them the run's markers only when
 * the write succeeds.
 */
#include "RunMarkers.h"

#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "store/MarkerFile.h"
#include "store/MeasurementStore.h"

Outcome ReplaceRunMarkers(const Session& session, MeasurementRun& run, const EventMarkers& edited) {
    // With no current run, nothing is written or changed.
    if (!run.curve) {
        return Failure{ErrorCode::NoActiveMeasurement};
    }
    Outcome written;
    // A saved run is written under its stored number; an unsaved one beside its recovery file.
    if (run.saved) {
        // The store names the patient from the session and changes nothing
        // in it here.
        Session current = session;
        written = MeasurementStore(current, run).WriteMarkers(run.storedAsNumber, edited);
    } else if (!run.recoveryFile.empty()) {
        written = MarkerFile::Write(MarkerFile::PathBeside(run.recoveryFile), edited);
    }
    // On failure the run keeps its old markers.
    if (written.Succeeded()) {
        run.markers = edited;
    }
    return written;
}
