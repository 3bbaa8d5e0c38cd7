#pragma once

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "doctors/DoctorDialog.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "platform/SimulatedProbe.h"
#include "probe/MeasurementPage.h"
#include "probe/ProbePort.h"
#include "probe/ProbeSettingsDialog.h"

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
// dialogs, and the probe attached to the measurement page.
struct RunningProgram {
    explicit RunningProgram(ModemLines& probeLines) : port(probeLines), form1(state) {
        auto* form2 = new AboutDialog(&form1);
        auto* form3 = new DoctorDialog(&form1);
        auto* form4 = new SaveMeasurementDialog(&form1);
        auto* form5 = new ProbeSettingsDialog(state.session, state.run, port, &form1);
        form1.AttachDialogs(form2, form3, form4, form5);
        form1.Measurement().AttachProbe(port, true);
    }

    ProbePort port;
    AppState state;
    MainWindow form1;
};
