#pragma once

#include "SteppedTickClock.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "doctors/DoctorDialog.h"
#include "measurement/MeasurementPage.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "platform/SimulatedProbe.h"
#include "probe/ProbePort.h"

#include <functional>
#include <utility>

// What the probe reads, as the test sets it: the readings of each readout,
// numbered from 0 since the script was last set.
class ProbeScript {
public:
    using Readings = std::function<ProbeValues(int readout)>;

    void Set(Readings newReadings) {
        readings = std::move(newReadings);
        readout = 0;
    }
    ProbeValues Next() { return readings ? readings(readout++) : ProbeValues{}; }
    int Readouts() const { return readout; }

private:
    Readings readings;
    int readout = 0;
};

// One run of the program over the probe's lines, built as start-up builds
// it: the port, the application state, the main window, then the four
// dialogs, and the probe attached to the measurement page. Its runs read
// the probe on a clock that the test moves.
struct RunningProgram {
    explicit RunningProgram(ModemLines& probeLines) : port(probeLines), mainWindow(state) {
        auto* aboutDialog = new AboutDialog(&mainWindow);
        auto* doctorDialog = new DoctorDialog(&mainWindow);
        auto* saveDialog = new SaveMeasurementDialog(&mainWindow);
        auto* probeSettings = new ProbeSettingsDialog(state.session, state.run, port, &mainWindow);
        mainWindow.AttachDialogs(aboutDialog, doctorDialog, saveDialog, probeSettings);
        mainWindow.Measurement().AttachProbe(port, true);
        mainWindow.Measurement().UseReadoutClock(readoutClock);
    }

    SteppedTickClock readoutClock;
    ProbePort port;
    AppState state;
    MainWindow mainWindow;
};
