#pragma once

class SaveMeasurementDialog;
struct MeasurementRun;
struct Session;

// Stores the current run for the current patient with the notes the doctor
// gives in the save dialog, which shows the run's start in the system's
// date and time formats. True only when the run is stored (samples, notes
// and index record, on the disk); the caller then disables both
// "&Uložit měření" buttons. Error 5 when there is no current run; false
// without a change when the doctor cancels. The notes' EFCreateError is
// thrown on when they cannot be written.
[[nodiscard]] bool SaveMeasurement(Session& session, MeasurementRun& run,
                                   SaveMeasurementDialog& dialog);
