#pragma once

#include "LiveTrace.h"
#include "platform/TickThread.h"

#include <QWidget>

#include <memory>

namespace Ui {
class MeasurementPage;
}

class PaintBox;
class QImage;
class QRadioButton;
class ProbeSettingsDialog;
class ProbePort;
struct AppState;

// The measurement page: a run started and stopped with one button, sampled
// every 10 ms, drawn on the live display and shown in the value labels;
// the calibration in use and the way to the probe settings.
class MeasurementPage : public QWidget {
    Q_OBJECT

public:
    MeasurementPage(AppState& state, QImage& liveBitmap, QWidget* parent);
    ~MeasurementPage() override;

    PaintBox& PaintBox1() { return *paintBox1; }

    // The probe's port, which exists for the whole program, and whether it
    // is only the simulated probe, which the page then says plainly.
    void AttachProbe(ProbePort& port, bool simulated);
    void AttachSettingsDialog(ProbeSettingsDialog& dialog);
    // Puts the focus on the probe settings button, for a first start.
    void FocusProbeSettings();

    // "&Start" starts a run, "S&top" ends it.
    void Button4Click();
    // One step of a run, for each tick that reached the main window.
    void SamplingStep();
    // Ends a run.
    void Idomereno();
    void RadioButtonClick(QRadioButton* button);
    // Shows the calibration offsets in use.
    void TabSheet3Enter();
    // Opens the probe settings.
    void Button6Click();
    // "&Uložit měření": asks for the run to be saved.
    void Button16Click();

    // Sets both "&Uložit měření" buttons, this page's and, through
    // SaveButtonsEnabled, the graph page's.
    void SetSaveButtonsEnabled(bool enabled);

Q_SIGNALS:
    // A run has ended and its curve is in currentGraf; the graph page takes
    // it now, before the end of the run is signalled with a beep.
    void RunEnded();
    // The two "&Uložit měření" buttons, this page's Button16 and the graph
    // page's Button5, are enabled or disabled together; Button16 has just
    // been set.
    void SaveButtonsEnabled(bool enabled);
    // "&Uložit měření" was pressed: the main window saves the run.
    void SaveMeasurementRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawLiveSample(int x);
    void ShowIdleReadouts();
    void FocusChanged(QWidget* previous, QWidget* now);
    bool Contains(const QWidget* widget) const;

    AppState& state;
    std::unique_ptr<Ui::MeasurementPage> ui;
    PaintBox* paintBox1;
    ProbePort* port = nullptr;
    ProbeSettingsDialog* settingsDialog = nullptr;
    LiveTrace liveTrace;
    TickThread sampleTicks;
    QMetaObject::Connection focusTracking;
};
