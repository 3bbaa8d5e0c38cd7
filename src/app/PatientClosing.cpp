/*
 * Closes the current patient in a fixed order. SettleUnsavedRun may ask about, save or discard the
 * run, and only when it does not cancel do the emptying steps follow, so a cancel leaves the state
 * and pages untouched. The later steps clear the run, the patient flag, the measurement lists, the
 * patient page, both displays and the comparison curves.
 */
#include "app/PatientClosing.h"

#include "doctors/PatientPage.h"
#include "graph/GraphPage.h"
#include "measurement/InfoPage.h"
#include "measurement/MeasurementPage.h"
#include "measurement/SaveMeasurement.h"
#include "model/AppState.h"
#include "model/MessageService.h"
#include "store/RecoveryFile.h"
#include "widgets/PaintBox.h"

PatientClosing::PatientClosing(AppState& appState, SaveMeasurementDialog& dialog,
                               const Pages& shownOn)
    : state(appState), saveDialog(dialog), pages(shownOn) {}

bool PatientClosing::Run() {
    if (!SettleUnsavedRun()) {
        return false;
    }
    DropRun();
    ForgetPatient();
    ShowNoPatient();
    ClearDisplays();
    ClearComparison();
    return true;
}

bool PatientClosing::SettleUnsavedRun() {
    // Nothing to ask without a curve, after it was saved, or when no patient is open.
    if (!state.run.curve || state.run.saved || !state.session.patientLoaded) {
        return true;
    }
    const MessageAnswer answer = Messages().Show(
        {QStringLiteral("Přejete si uložit provedené měření?"), QStringLiteral("Měření"),
         MessageIcon::Question, MessageButtons::YesNoCancel, MessageAnswer::Yes});
    if (answer == MessageAnswer::Cancel) {
        return false;
    }
    if (answer == MessageAnswer::Yes) {
        // The save's own result decides, so a cancelled save dialog keeps the patient open.
        return SaveMeasurement(state.session, state.run, saveDialog);
    }
    if (answer == MessageAnswer::No) {
        // Only on No is the recovery file deleted; on Yes the save takes care of the run.
        RecoveryFile::Discard(state.run.recoveryFile);
        state.run.recoveryFile.clear();
    }
    return true;
}

// A run dropped without a question stays in its recovery file, to be
// offered again.
void PatientClosing::DropRun() {
    state.run.curve.reset();
    state.run.recoveryFile.clear();
    // Marked saved so a later SettleUnsavedRun finds nothing to ask about.
    state.run.saved = true;
    pages.measurement.SetSaveButtonsEnabled(false);
    state.run.storedAsNumber.Set("-1");
}

// No patient, so empty measurement lists.
void PatientClosing::ForgetPatient() {
    // The flag must be false before the lists are refilled.
    state.session.patientLoaded = false;
    pages.info.FillMeasurementLists();
}

void PatientClosing::ShowNoPatient() {
    pages.patient.EnterNoPatientMode();
    pages.info.ClearMeasurementInfo();
}

// Both displays back to the empty grid.
void PatientClosing::ClearDisplays() {
    ClearDisplay(pages.measurement.LiveDisplay());
    ClearDisplay(pages.graph.Display());
}

// No curves to compare, nothing to scroll.
void PatientClosing::ClearComparison() {
    state.view.firstCurve.reset();
    state.view.secondCurve.reset();
    pages.graph.ClearHorizontalScrollRanges();
}
