#pragma once

#include "probe/PortTest.h"
#include "store/KeptCalibration.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class ProbeSettingsDialog;
}

class ProbePort;
struct MeasurementRun;
struct Session;

// The probe settings dialog: the port the probe hangs on, the logged-in
// doctor's time axis, realtime priority for runs, and the calibration.
// OK puts the dialog's values in use and stores them; the close box
// leaves without that.
class ProbeSettingsDialog : public QDialog {
    Q_OBJECT

public:
    ProbeSettingsDialog(Session& session, MeasurementRun& run, ProbePort& port, QWidget* parent);
    ~ProbeSettingsDialog() override;

    // Fills the port choice and the time axis from the values in use, for
    // showing the dialog.
    void ShowCurrentSettings();
    // Unticks realtime priority, as a logout does: the next run, once the
    // dialog is confirmed, runs at high priority.
    void ClearRealtimeChoice();

    // Puts the chosen port in use at once; choosing none also closes the
    // port. Only OK stores the choice.
    void ChoosePort(int index);
    bool ValidateTimeAxis();
    // OK.
    void AcceptSettings();
    // "&Kalibrovat sondu": measures the offsets of the probe at rest.
    void CalibrateProbe();
    // "&Zrušit kalibraci".
    void ClearCalibration();
    // A calibration kept from before, accepted at the start of a run: a
    // later OK keeps it in use rather than the offsets measured before it.
    void TakeKeptCalibration(const std::array<std::int32_t, 5>& offsets);
    // "&Test portu": opens the chosen port, takes a few hundred readouts at
    // the run's rhythm and says whether the port is fit for measuring.
    // Changes no setting and nothing stored.
    void TestPort();

    // How many readouts the port test takes; tests take fewer.
    int readoutsToTest = portTestReadouts;

    // Offsets measured or cleared here, put in use by OK. They outlive the
    // dialog's openings.
    std::array<std::int32_t, 5> pendingCalibration{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameControls();
    void StoreUser();
    // The offsets measured or cleared here, with when and on which port,
    // for the doctor's kept calibration once OK puts them in use.
    void KeepOnAccept(const std::array<std::int32_t, 5>& offsets);
    void KeepCalibration();

    Session& session;
    MeasurementRun& run;
    ProbePort& port;
    std::unique_ptr<Ui::ProbeSettingsDialog> ui;
    std::optional<KeptCalibration::Calibration> calibrationToKeep;
};
