#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class ProbeSettingsDialog;
}

class ProbePort;
struct AppState;

// The probe settings dialog: the port the probe hangs on, the logged-in
// doctor's time axis, realtime priority for runs, and the calibration.
// OK puts the dialog's values in use and stores them; the close box
// leaves without that.
class ProbeSettingsDialog : public QDialog {
    Q_OBJECT

public:
    ProbeSettingsDialog(AppState& state, ProbePort& port, QWidget* parent);
    ~ProbeSettingsDialog() override;

    // Fills the port choice and the time axis from the values in use, for
    // showing the dialog.
    void ShowCurrentSettings();
    // Unticks realtime priority, as a logout does: the next run, once the
    // dialog is confirmed, runs at high priority.
    void ClearRealtimeChoice();

    void ComboBox1Click(int index);
    void Edit2Exit();
    bool ValidateTimeAxis();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Offsets measured or cleared here, put in use by OK. They outlive the
    // dialog's openings.
    std::array<std::int32_t, 5> pendingCalibration{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StoreUser();

    AppState& state;
    ProbePort& port;
    std::unique_ptr<Ui::ProbeSettingsDialog> ui;
};
