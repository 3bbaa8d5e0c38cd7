/*
 * Runs a probe recording and shows it live. The start/stop button starts a ProbeRun, whose signals
 * bring each sample to the display and readout labels and, at the end, hand its curve, recovery
 * file and markers to the shared MeasurementRun. During a run, keys 1 to 9 and space drop labelled
 * markers; an application-wide event filter catches the keys, each marker is drawn once its sample
 * is shown, and the markers are written beside the recovery file. The display starts a new page
 * every 600 samples, and livePage, samplesShown and markersDrawn tie samples and markers to
 * columns.
 */
#include "MeasurementPage.h"

#include "measurement/MarkerListDialog.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/RunMarkers.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "probe/PortFailureText.h"
#include "store/CalibrationOffer.h"
#include "store/KeptCalibration.h"
#include "store/MarkerFile.h"
#include "store/RecoveryFile.h"
#include "ui_MeasurementPage.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString startCaption = QStringLiteral("&Start");
const QString stopCaption = QStringLiteral("S&top");
const QString unkeyedMarkerLabel = QStringLiteral("značka");
// One page of the live display holds 600 samples, 6 s at 10 ms a sample.
constexpr int samplesPerPage = 600;

} // namespace

MeasurementPage::MeasurementPage(const Session& doctorSession, MeasurementRun& measurementRun,
                                 QImage& liveBitmap, QWidget* parent)
    : QWidget(parent), session(doctorSession), run(measurementRun),
      ui(std::make_unique<Ui::MeasurementPage>()), liveDisplay(new PaintBox(liveBitmap, this)),
      probeRun(std::make_unique<ProbeRun>()) {
    ui->setupUi(this);
    // Names are set after setupUi, so they replace the object names the form gave.
    NameControls();
    ConnectRun();
    // lower() puts the display beneath its sibling controls, so the labels laid over it stay
    // visible.
    liveDisplay->move(20, 2);
    liveDisplay->lower();

    ConnectGuarded(ui->startStopButton, &QPushButton::clicked, this,
                   &MeasurementPage::StartOrStopRun);
    ConnectGuarded(ui->probeSettingsButton, &QPushButton::clicked, this,
                   &MeasurementPage::OpenProbeSettings);
    ConnectGuarded(ui->markersButton, &QPushButton::clicked, this, &MeasurementPage::OpenMarkers);
    ConnectGuarded(ui->saveMeasurementButton, &QPushButton::clicked, this,
                   [this] { Q_EMIT SaveMeasurementRequested(); });
    for (QRadioButton* button :
         {ui->channelARadioButton, ui->channelBRadioButton, ui->channelCRadioButton,
          ui->channelDRadioButton, ui->channelERadioButton, ui->allChannelsRadioButton}) {
        ConnectGuarded(button, &QRadioButton::clicked, this,
                       [this, button] { ChooseDisplayChannel(button); });
    }
    // The filter sees key presses for every widget in the application, so marker keys work
    // wherever the focus is. Under a plain QCoreApplication the cast fails, and no filter or focus
    // tracking is set up.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        application->installEventFilter(this);
        focusTracking = ConnectGuarded(application, &QApplication::focusChanged, this,
                                       &MeasurementPage::FocusChanged);
    }
}

void MeasurementPage::NameControls() {
    SetObjectNames({{this, "TabSheet3"},
                    {liveDisplay, "PaintBox1"},
                    {ui->valueAxisTopLabel, "Label46"},
                    {ui->valueAxisBottomLabel, "Label47"},
                    {ui->displayChoiceLabel, "Label22"},
                    {ui->channelARadioButton, "RadioButton1"},
                    {ui->channelBRadioButton, "RadioButton2"},
                    {ui->channelCRadioButton, "RadioButton3"},
                    {ui->channelDRadioButton, "RadioButton4"},
                    {ui->channelERadioButton, "RadioButton5"},
                    {ui->allChannelsRadioButton, "RadioButton6"},
                    {ui->channelAValueLabel, "Label3"},
                    {ui->channelBValueLabel, "Label4"},
                    {ui->channelCValueLabel, "Label5"},
                    {ui->channelDValueLabel, "Label6"},
                    {ui->channelEValueLabel, "Label7"},
                    {ui->startStopButton, "Button4"},
                    {ui->sampleTimeLabel, "Label8"},
                    {ui->sampleTimeUnitLabel, "Label21"},
                    {ui->calibrationHeadingLabel, "Label23"},
                    {ui->calibrationALabel, "Label26"},
                    {ui->calibrationBLabel, "Label27"},
                    {ui->calibrationCLabel, "Label28"},
                    {ui->calibrationDLabel, "Label29"},
                    {ui->calibrationELabel, "Label30"},
                    {ui->probeSettingsButton, "Button6"},
                    {ui->saveMeasurementButton, "Button16"},
                    {ui->simulatedProbeLabel, "SimulatedProbeLabel"},
                    {ui->markersButton, "MarkersButton"}});
}

// Focus moves while the page's own widgets are destroyed; by then this is no
// longer a measurement page.
MeasurementPage::~MeasurementPage() {
    QObject::disconnect(focusTracking);
    // The instance check covers a page destroyed after the application object is gone.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void MeasurementPage::AttachProbe(ProbePort& probePort, bool simulated) {
    // The port is kept by pointer, so it must outlive the page's runs.
    port = &probePort;
    ui->simulatedProbeLabel->setVisible(simulated);
}

void MeasurementPage::AttachSettingsDialog(ProbeSettingsDialog& dialog) {
    settingsDialog = &dialog;
}

void MeasurementPage::UseReadoutClock(TickClock& clock) {
    probeRun->UseReadoutClock(clock);
}

void MeasurementPage::UseRecoveryClock(TickClock& clock) {
    probeRun->UseRecoveryClock(clock);
}

// The run's samples and its end come as its readouts are taken, in a step
// that belongs to the main window, as the tick it answers once did: what it
// throws is reported with the window as the sender.
void MeasurementPage::ConnectRun() {
    ConnectGuarded(probeRun.get(), &ProbeRun::Started, this, &MeasurementPage::ShowStartedRun);
    ConnectGuarded(probeRun.get(), &ProbeRun::Refused, this, &MeasurementPage::RefusePort);
    connect(probeRun.get(), &ProbeRun::SampleTaken, this,
            [this](std::uint32_t index, const ChannelValues& values) {
                RunGuarded(window(), [&] { ShowSample(index, values); });
            });
    connect(probeRun.get(), &ProbeRun::Ended, this, [this](const RunEnding& ending) {
        RunGuarded(window(), [&] { RecordEndedRun(ending); });
    });
}

void MeasurementPage::FocusProbeSettings() {
    ui->probeSettingsButton->setFocus();
}

void MeasurementPage::StartOrStopRun() {
    // One button both starts and stops; a stop request ends the run, which then arrives through
    // Ended.
    if (probeRun->IsRunning()) {
        EndRun();
        return;
    }
    // The kept calibration is offered before the settings are copied, so an accepted offer is
    // already in run.calibration when the run starts.
    OfferKeptCalibration();
    // The last setting counts samples, 100 a second: a 60 s time axis gives 6000.
    const RunSettings settings{std::string(run.portName.View()), run.calibration,
                               std::int16_t(run.priorityMode),
                               std::uint32_t(session.doctor.timeAxisSeconds) * 100};
    // A start refused is told through the run's signal.
    static_cast<void>(probeRun->Start(port, settings, session));
}

// The run before, if it was not saved, is dropped without asking; its
// recovery file stays until the doctor discards it.
void MeasurementPage::ShowStartedRun() {
    // The reset happens only once the run reports it started, so a refused start leaves the
    // previous run and its picture as they were.
    ClearDisplay(*liveDisplay);
    ui->startStopButton->setText(stopCaption);
    run.inProgress = true;
    run.curve.reset();
    run.recoveryFile.clear();
    SetSaveButtonsEnabled(false);
    ui->probeSettingsButton->setEnabled(false);
    ui->markersButton->setEnabled(false);
    // penUp makes the first sample start a fresh line instead of joining the last point of the run
    // before.
    penUp = true;
    livePage = 1;
    run.markers.clear();
    samplesShown = 0;
    // samplesShown and markersDrawn restart along with the emptied marker list, so DrawDueMarkers
    // counts from the first marker again.
    markersDrawn = 0;
    markersKept = true;
    // No markers of an earlier run of the same name belong to this one.
    if (!probeRun->RecoveryFilePath().empty()) {
        // A failed write is not reported here; later writes go through KeepMarkersForRecovery,
        // which reports failures.
        static_cast<void>(
            MarkerFile::Write(MarkerFile::PathBeside(probeRun->RecoveryFilePath()), {}));
    }
    // Labels are read again at each start, so labels stored since the last run apply to the new
    // one.
    LoadKeyLabels();
}

void MeasurementPage::LoadKeyLabels() {
    // The defaults stand when no doctor is logged in or the stored labels cannot be read; read
    // failures are still reported.
    keyLabels = MarkerKeyLabels::Defaults();
    if (!session.loggedIn) {
        return;
    }
    const Result<MarkerKeyLabels::Labels> labels = MarkerKeyLabels::Read(session.doctor);
    if (labels.HasValue()) {
        keyLabels = labels.Value();
    }
    ReportFailures(labels.Failures());
}

void MeasurementPage::RefusePort(const PortFailure& failure) {
    ReportPortFailure(run.portName.View(), failure);
    // With the focus on this button, Enter goes to the probe settings rather than starting again,
    // since a focused push button takes Enter itself.
    ui->probeSettingsButton->setFocus();
}

void MeasurementPage::ShowSample(std::uint32_t index, const ChannelValues& values) {
    // Columns count from the page's first sample: index 650 on page 2 gives x = 50.
    const int x = int(index) - (livePage - 1) * samplesPerPage;
    DrawLiveSample(x, values);
    // samplesShown counts the samples drawn, so a marker at sample n is drawn once sample n is on
    // screen.
    samplesShown = index + 1;
    DrawDueMarkers();
    const std::array<QLabel*, 5> valueLabels = {ui->channelAValueLabel, ui->channelBValueLabel,
                                                ui->channelCValueLabel, ui->channelDValueLabel,
                                                ui->channelEValueLabel};
    for (std::size_t channel = 0; channel < valueLabels.size(); ++channel) {
        valueLabels[channel]->setText(QString::number(values[channel]));
    }
    // Samples are 10 ms apart, so index 250 shows 2500; the 64-bit product keeps large indexes
    // from overflowing.
    ui->sampleTimeLabel->setText(QString::number(std::uint64_t(index) * 10));
    // The run's last sample ends it with the picture as it is.
    const bool lastSample = index >= probeRun->Settings().sampleLimit;
    // Once index 600 has been drawn, livePage becomes 2 and the display is cleared, so index 601
    // lands at column 1.
    if (!lastSample && index + 1 > std::uint32_t(livePage) * samplesPerPage) {
        ++livePage;
        ClearDisplay(*liveDisplay);
        penUp = true;
    }
}

void MeasurementPage::EndRun() {
    // The page's controls are restored in RecordEndedRun when the run reports Ended.
    probeRun->Stop();
}

void MeasurementPage::EndRunWithoutMessages() {
    probeRun->EndQuietly();
}

void MeasurementPage::RecordEndedRun(const RunEnding& ending) {
    // The curve and recovery file pass from the probe run to the shared MeasurementRun.
    run.curve = probeRun->TakeCurve();
    run.recoveryFile = probeRun->RecoveryFilePath();
    run.samplesReadLate = ending.samplesReadLate;
    // A marker dropped at a readout that the run did not take marks its
    // last sample.
    const std::uint32_t samples = std::uint32_t(run.curve ? run.curve->size() : 0);
    if (samples == 0) {
        run.markers.clear();
    }
    for (EventMarker& marker : run.markers) {
        marker.sample = std::min(marker.sample, samples - 1);
    }
    // The recovery copy is rewritten only when markers remain, so it holds the clamped samples.
    if (!run.markers.empty()) {
        KeepMarkersForRecovery();
    }
    ui->probeSettingsButton->setEnabled(true);
    ui->markersButton->setEnabled(true);
    ui->startStopButton->setText(startCaption);
    penUp = true;
    ShowIdleReadouts();
    // inProgress is cleared before ShowEndedRun emits RunEnded, so anything answering that signal
    // sees the run as over.
    run.inProgress = false;
    ShowEndedRun();
    Messages().Beep();
    // Reports come after the page is restored, so their messages appear over the finished state.
    if (ending.portFailure) {
        ReportPortFailure(run.portName.View(), *ending.portFailure);
    }
    if (!ending.quiet) {
        ReportLateSamples(ending.samplesReadLate);
    }
    if (ending.readoutFailure) {
        // The readout's exception is rethrown last, inside the RunGuarded call from ConnectRun, so
        // it is reported after the page has been reset.
        std::rethrow_exception(ending.readoutFailure);
    }
}

void MeasurementPage::ReportLateSamples(std::uint32_t samplesReadLate) {
    if (samplesReadLate > 0) {
        ReportError(ErrorCode::SamplesReadLate, QString::number(samplesReadLate));
    }
}

void MeasurementPage::TakeRecoveredRun(std::unique_ptr<PressureCurve> curve,
                                       const std::string& recoveryFile) {
    // Markers past the samples the file kept mark moments the run lost.
    const Result<EventMarkers> markers =
        MarkerFile::Read(MarkerFile::PathBeside(recoveryFile), RecoveryFile::mostSamples);
    run.markers.clear();
    // A marker file that cannot be read leaves the run with no markers; its failures are reported
    // below.
    for (const EventMarker& marker : markers.HasValue() ? markers.Value() : EventMarkers{}) {
        if (marker.sample < curve->size()) {
            run.markers.push_back(marker);
        }
    }
    run.curve = std::move(curve);
    run.recoveryFile = recoveryFile;
    // No late samples are known for a recovered run.
    run.samplesReadLate = 0;
    ReportFailures(markers.Failures());
    ShowEndedRun();
}

void MeasurementPage::ShowEndedRun() {
    // The save buttons are enabled only with a patient loaded; run.saved is cleared either way.
    if (session.patientLoaded) {
        SetSaveButtonsEnabled(true);
    }
    run.saved = false;
    Q_EMIT RunEnded();
}

void MeasurementPage::DrawLiveSample(int x, const ChannelValues& values) {
    liveTrace.Draw(liveDisplay->Image(), x, values, penUp);
    // Only this column and the one before it, where a line comes from, have
    // changed; repainting just them keeps the step short.
    liveDisplay->update(QRect(x - 1, 0, 2, liveDisplay->height()));
}

void MeasurementPage::ShowIdleReadouts() {
    for (QLabel* label : {ui->channelAValueLabel, ui->channelBValueLabel, ui->channelCValueLabel,
                          ui->channelDValueLabel, ui->channelEValueLabel}) {
        label->setText(QStringLiteral("x"));
    }
    ui->sampleTimeLabel->setText(QStringLiteral("0"));
}

void MeasurementPage::ChooseDisplayChannel(QRadioButton* button) {
    // penUp keeps the line for the new channel from joining the last point drawn for the old one.
    penUp = true;
    const std::array<QRadioButton*, 5> channelButtons = {
        ui->channelARadioButton, ui->channelBRadioButton, ui->channelCRadioButton,
        ui->channelDRadioButton, ui->channelERadioButton};
    // A button outside the five, which is the all-channels button, leaves 0, so all channels are
    // drawn as dots.
    liveTrace.displayChannel = 0;
    for (std::size_t channel = 0; channel < channelButtons.size(); ++channel) {
        if (button == channelButtons[channel]) {
            liveTrace.displayChannel = std::int32_t(channel) + 1;
        }
    }
}

void MeasurementPage::ShowCalibration() {
    const std::array<QLabel*, 5> labels = {ui->calibrationALabel, ui->calibrationBLabel,
                                           ui->calibrationCLabel, ui->calibrationDLabel,
                                           ui->calibrationELabel};
    // Each label reads like "A: 12", the channel's letter and its offset.
    const QString letters = QStringLiteral("ABCDE");
    for (std::size_t channel = 0; channel < labels.size(); ++channel) {
        labels[channel]->setText(QStringLiteral("%1: %2")
                                     .arg(letters[qsizetype(channel)])
                                     .arg(run.calibration[channel]));
    }
}

void MeasurementPage::OfferKeptCalibrationAtNextStart() {
    keptCalibrationToOffer = true;
}

void MeasurementPage::OfferKeptCalibration() {
    const bool calibrated = std::any_of(run.calibration.begin(), run.calibration.end(),
                                        [](std::int32_t offset) { return offset != 0; });
    // std::exchange clears the flag, so the kept calibration is offered at most at the first start
    // after OfferKeptCalibrationAtNextStart.
    const bool firstStart = std::exchange(keptCalibrationToOffer, false);
    // Nothing is offered without a logged-in doctor, or when any offset is already nonzero.
    if (!firstStart || !session.loggedIn || calibrated) {
        return;
    }
    const Result<std::optional<KeptCalibration::Calibration>> kept =
        KeptCalibration::Read(session.doctor);
    ReportFailures(kept.Failures());
    // The offer needs a stored calibration that CalibrationOffer accepts for this port at the
    // current UTC time, and then a yes from the doctor.
    if (!kept.HasValue() || !kept.Value() ||
        !CalibrationOffer::IsOffered(*kept.Value(), run.portName.View(),
                                     QDateTime::currentDateTimeUtc()) ||
        !AskYesNo(CalibrationOffer::Question(*kept.Value()), QStringLiteral("Kalibrace sondy"))) {
        return;
    }
    run.calibration = kept.Value()->offsets;
    if (settingsDialog != nullptr) {
        // Handing the offsets to the settings dialog keeps it in step with run.calibration.
        settingsDialog->TakeKeptCalibration(run.calibration);
    }
    ShowCalibration();
}

void MeasurementPage::OpenProbeSettings() {
    if (settingsDialog == nullptr) {
        return;
    }
    // The dialog is filled before exec, and the calibration labels are refreshed afterwards
    // whether it was accepted or not.
    settingsDialog->ShowCurrentSettings();
    settingsDialog->exec();
    ShowCalibration();
}

void MeasurementPage::DropMarker(const QString& label) {
    if (!probeRun->IsRunning()) {
        return;
    }
    // The marker takes the run's current sample, which may not be drawn yet; DrawDueMarkers draws
    // it only once that sample is shown.
    AddMarker(run.markers, {probeRun->CurrentSample(), label});
    DrawDueMarkers();
    KeepMarkersForRecovery();
}

void MeasurementPage::DrawDueMarkers() {
    // The loop stops at the first marker not yet due, and markersDrawn only grows, so each marker
    // is drawn once.
    while (markersDrawn < run.markers.size() && run.markers[markersDrawn].sample < samplesShown) {
        const EventMarker& marker = run.markers[markersDrawn++];
        const int x = int(marker.sample) - (livePage - 1) * samplesPerPage;
        LiveTrace::DrawMarker(liveDisplay->Image(), x, marker.label);
        liveDisplay->update();
    }
}

void MeasurementPage::KeepMarkersForRecovery() {
    if (probeRun->RecoveryFilePath().empty()) {
        return;
    }
    const Outcome kept =
        MarkerFile::Write(MarkerFile::PathBeside(probeRun->RecoveryFilePath()), run.markers);
    // Only the first failed write of a run is reported; markersKept stays false until the next
    // start.
    if (kept.Failed() && markersKept) {
        markersKept = false;
        ReportFailures(kept);
    }
}

bool MeasurementPage::DropMarkerForKey(const QKeyEvent& event) {
    // The keypad flag is masked out so keypad digits count as plain digits; any other modifier,
    // such as Ctrl, leaves the key alone.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!probeRun->IsRunning() || modifiers != Qt::NoModifier) {
        return false;
    }
    QString label;
    if (event.key() == Qt::Key_Space) {
        // Space uses the fixed label, and digits 1 to 9 use keyLabels[0] to [8]. A key with an
        // empty label drops nothing and lets the key through.
        label = unkeyedMarkerLabel;
    } else if (event.key() >= Qt::Key_1 && event.key() <= Qt::Key_9) {
        label = keyLabels[std::size_t(event.key() - Qt::Key_1)];
    }
    if (label.isEmpty()) {
        return false;
    }
    // A key held down drops one marker, not one for each repeat.
    if (!event.isAutoRepeat()) {
        DropMarker(label);
    }
    // A repeat is still consumed, so holding a key neither drops more markers nor reaches the
    // focused control.
    return true;
}

bool MeasurementPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    // Whatever has the focus in the window, the page's controls or the
    // tabs above them; not a dialog in front of it.
    const auto* target = qobject_cast<QWidget*>(watched);
    // Returning true consumes the key before the focused widget sees it.
    if (target != nullptr && target->window() == window() &&
        DropMarkerForKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MeasurementPage::OpenMarkers() {
    if (probeRun->IsRunning()) {
        return;
    }
    LoadKeyLabels();
    MarkerListDialog dialog(this);
    // Without a curve there is no run to mark, so the dialog lists no markers.
    dialog.Show(run.curve ? run.markers : EventMarkers{}, keyLabels);
    if (dialog.Ask()) {
        KeepMarkerList(dialog);
    }
}

void MeasurementPage::KeepMarkerList(const MarkerListDialog& dialog) {
    if (run.curve && dialog.Markers() != run.markers) {
        ReportFailures(ReplaceRunMarkers(session, run, dialog.Markers()));
    }
    const MarkerKeyLabels::Labels labels = dialog.KeyLabels();
    if (session.loggedIn && labels != keyLabels) {
        const Outcome written = MarkerKeyLabels::Write(session.doctor, labels);
        // The page keeps the new labels only once they are written, so a failed write leaves the
        // old labels in use.
        if (written.Succeeded()) {
            keyLabels = labels;
        }
        ReportFailures(written);
    }
}

void MeasurementPage::keyPressEvent(QKeyEvent* event) {
    // The start / stop button is the page's default button: Enter presses it
    // unless another push button has the focus, which then takes Enter
    // itself.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        ui->startStopButton->isEnabled()) {
        ui->startStopButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MeasurementPage::FocusChanged(QWidget* previous, QWidget* now) {
    // The calibration labels refresh when the focus enters the page from outside it, not when it
    // moves within the page.
    if (Contains(now) && !Contains(previous)) {
        ShowCalibration();
    }
}

void MeasurementPage::SetSaveButtonsEnabled(bool enabled) {
    ui->saveMeasurementButton->setEnabled(enabled);
    // SaveButtonsEnabled carries the same state to the save button outside this page.
    Q_EMIT SaveButtonsEnabled(enabled);
}

bool MeasurementPage::Contains(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}
