#pragma once

class GraphPage;
class InfoPage;
class MeasurementPage;
class PatientPage;
class SaveMeasurementDialog;
struct AppState;

// Leaving the current patient, step by step: an unsaved run of his may be
// stored first; then the run, the patient, the measurement lists, the
// pages and both displays are emptied.
class PatientClosing {
public:
    // The pages that show the patient and his runs.
    struct Pages {
        MeasurementPage& measurement;
        InfoPage& info;
        PatientPage& patient;
        GraphPage& graph;
    };

    PatientClosing(AppState& state, SaveMeasurementDialog& saveDialog, const Pages& pages);

    // False when the doctor cancels, and then nothing has changed.
    bool Run();

private:
    // Asks whether an unsaved run of the open patient is to be stored and
    // stores or discards it; false when the doctor cancels the question or
    // the save dialog.
    bool SettleUnsavedRun();
    void DropRun();
    void ForgetPatient();
    void ShowNoPatient();
    void ClearDisplays();
    void ClearComparison();

    AppState& state;
    SaveMeasurementDialog& saveDialog;
    Pages pages;
};
