#pragma once

#include "LiveTrace.h"
#include "platform/PortFailure.h"
#include "probe/ReadProbe.h"
#include "probe/ReadoutThread.h"
#include "probe/RecoveryWriter.h"

#include <QWidget>

#include <memory>

namespace Ui {
class MeasurementPage;
}

class PaintBox;
class QImage;
class QRadioButton;
class QSocketNotifier;
class ProbeSettingsDialog;
class ProbePort;
struct MeasurementRun;
struct Session;

// The measurement page: a run started and stopped with one button, sampled
// every 10 ms, drawn on the live display and shown in the value labels;
// the calibration in use and the way to the probe settings.
class MeasurementPage : public QWidget {
    Q_OBJECT

public:
    MeasurementPage(const Session& session, MeasurementRun& run, QImage& liveBitmap,
                    QWidget* parent);
    ~MeasurementPage() override;

    PaintBox& LiveDisplay() { return *liveDisplay; }

    // The probe's port, which exists for the whole program, and whether it
    // is only the simulated probe, which the page then says plainly.
    void AttachProbe(ProbePort& port, bool simulated);
    void AttachSettingsDialog(ProbeSettingsDialog& dialog);
    // The clock the run's readouts keep time on, from the next run on.
    void UseReadoutClock(TickClock& clock);
    // The clock the recovery file's seconds are counted on, from the next
    // run on.
    void UseRecoveryClock(TickClock& clock);
    // Puts the focus on the probe settings button, for a first start.
    void FocusProbeSettings();

    // "&Start" starts a run, "S&top" ends it.
    void StartOrStopRun();
    void EndRun();
    // Ends the run for a close that asks nothing: the system is ending the
    // program and nobody may be there to answer, so no message is shown.
    // Every readout made until now is the run's, also those not yet taken
    // up, so that the run kept for recovery holds everything read.
    void EndRunWithoutMessages();
    // Makes a run found in its recovery file the current run, unsaved, as
    // if it had just ended; the file goes on keeping it.
    void TakeRecoveredRun(std::unique_ptr<PressureCurve> curve, const std::string& recoveryFile);
    // All five channels as dots, or the chosen one as a line.
    void ChooseDisplayChannel(QRadioButton* button);
    // Shows the calibration offsets in use.
    void ShowCalibration();
    void OpenProbeSettings();

    // Sets both "&Uložit měření" buttons, this page's and, through
    // SaveButtonsEnabled, the graph page's.
    void SetSaveButtonsEnabled(bool enabled);

Q_SIGNALS:
    // A run has ended and its curve is the run's curve; the graph page takes
    // it now, before the end of the run is signalled with a beep.
    void RunEnded();
    // The two "&Uložit měření" buttons, this page's and the graph page's,
    // are enabled or disabled together; this page's has just been set.
    void SaveButtonsEnabled(bool enabled);
    // "&Uložit měření" was pressed: the main window saves the run.
    void SaveMeasurementRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void NameControls();
    void WatchReadouts();
    // Takes the readouts that the readout thread has made since the last
    // call, one sampling step each, in the order of their slots. A readout
    // that failed ends the run and its exception is thrown on from here.
    void SamplingStep();
    void Step(const TimedReadout& readout);
    // What ending a run does, before any message about it.
    void FinishRun();
    // A line of the port failed during the run: the run ends with the
    // samples read until then, and the port error names the cause.
    void EndRunOnPortFailure();
    void ReportLateSamples();
    // The port error instead of a run that cannot start.
    void RefusePort(const PortFailure& failure);
    // Starts the new run's recovery file, one of its own; the run before,
    // if it was not saved, keeps its file: only the doctor discards a run.
    void KeepNewRunForRecovery();
    // The run is over: unsaved, its curve handed on, save buttons as the
    // patient allows.
    void ShowEndedRun();
    void DrawLiveSample(int x, const ChannelValues& values);
    void ShowIdleReadouts();
    void FocusChanged(QWidget* previous, QWidget* now);
    bool Contains(const QWidget* widget) const;

    const Session& session;
    MeasurementRun& run;
    std::unique_ptr<Ui::MeasurementPage> ui;
    PaintBox* liveDisplay;
    ProbePort* port = nullptr;
    ProbeSettingsDialog* settingsDialog = nullptr;
    LiveTrace liveTrace;
    std::unique_ptr<ReadoutThread> readouts;
    // After the readouts, so that it stops taking them before they go.
    std::unique_ptr<RecoveryWriter> recovery;
    // Set while a close that asks nothing ends the run.
    bool closingQuietly = false;
    QSocketNotifier* readoutsWaiting = nullptr;
    QMetaObject::Connection focusTracking;
};
