#pragma once

#include "LiveTrace.h"
#include "platform/PortFailure.h"
#include "probe/ProbeRun.h"
#include "store/MarkerKeyLabels.h"

#include <QWidget>

#include <memory>

namespace Ui {
class MeasurementPage;
}

class MarkerListDialog;
class PaintBox;
class QImage;
class QRadioButton;
class ProbeSettingsDialog;
class ProbePort;
struct MeasurementRun;
struct Session;

// The measurement page: a run started and stopped with one button, its
// samples drawn on the live display and shown in the value labels as the run
// takes them, and what the run did told to the user and recorded in the
// program's measurement run; the calibration in use and the way to the probe
// settings.
class MeasurementPage : public QWidget {
    Q_OBJECT

public:
    MeasurementPage(const Session& session, MeasurementRun& run, QImage& liveBitmap,
                    QWidget* parent);
    ~MeasurementPage() override;

    PaintBox& LiveDisplay() { return *liveDisplay; }
    const ProbeRun& Run() const { return *probeRun; }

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

    // Starts a run, or ends the one going on.
    void StartOrStopRun();
    void EndRun();
    // Ends the run for a close that asks nothing: the system is ending the
    // program and nobody may be there to answer, so no message is shown.
    // Every readout made until now is the run's.
    void EndRunWithoutMessages();
    // Makes a run found in its recovery file the current run, unsaved, as
    // if it had just ended; the file goes on keeping it.
    void TakeRecoveredRun(std::unique_ptr<PressureCurve> curve, const std::string& recoveryFile);
    // All five channels as dots, or the chosen one as a line.
    void ChooseDisplayChannel(QRadioButton* button);
    // Shows the calibration offsets in use.
    void ShowCalibration();
    // A doctor has logged in: his first start of a run offers his kept
    // calibration if none is in use then.
    void OfferKeptCalibrationAtNextStart();
    void OpenProbeSettings();
    // The list of the current run's markers and the doctor's marker keys;
    // what the doctor confirms there is kept.
    void OpenMarkers();

    // Sets both "&Uložit měření" buttons, this page's and, through
    // SaveButtonsEnabled, the graph page's.
    void SetSaveButtonsEnabled(bool enabled);

    // Drops a marker with this label at the sample the run is at now; only
    // while a run goes on.
    void DropMarker(const QString& label);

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
    // Marker keys reach the page during a run whatever has the focus in its
    // window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameControls();
    void ConnectRun();
    void ShowStartedRun();
    // The port error instead of a run that cannot start.
    void RefusePort(const PortFailure& failure);
    // Asks whether the doctor's kept calibration is to be used, when one
    // fit for this run is kept and no calibration is in use; yes puts it in
    // use.
    void OfferKeptCalibration();
    void ShowSample(std::uint32_t index, const ChannelValues& values);
    // The run is over: its curve and recovery file are the program's current
    // run, unsaved; then what ended it, and how many samples were read late.
    void RecordEndedRun(const RunEnding& ending);
    void ReportLateSamples(std::uint32_t samplesReadLate);
    // The run is over: unsaved, its curve handed on, save buttons as the
    // patient allows.
    void ShowEndedRun();
    void DrawLiveSample(int x, const ChannelValues& values);
    // The marker a key drops during a run: 1 to 9 with the doctor's labels,
    // the space bar a plain one; false for any other key.
    bool DropMarkerForKey(const QKeyEvent& event);
    // Draws the markers not yet drawn up to the sample shown last.
    void DrawDueMarkers();
    // The run's markers beside its recovery file, so an interrupted run
    // keeps them; a failure is told once a run.
    void KeepMarkersForRecovery();
    void LoadKeyLabels();
    void KeepMarkerList(const MarkerListDialog& dialog);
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
    // The page of samples the live display shows, 1 for the first 600, and
    // whether its lines start afresh at the next sample.
    int livePage = 1;
    bool penUp = true;
    // The run's samples shown so far and its markers drawn so far.
    std::uint32_t samplesShown = 0;
    std::size_t markersDrawn = 0;
    bool markersKept = true;
    bool keptCalibrationToOffer = false;
    MarkerKeyLabels::Labels keyLabels = MarkerKeyLabels::Defaults();
    std::unique_ptr<ProbeRun> probeRun;
    QMetaObject::Connection focusTracking;
};
