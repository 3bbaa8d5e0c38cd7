#include "MeasurementPage.h"

#include "measurement/ProbeSettingsDialog.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "platform/FileSystem.h"
#include "platform/RunPriority.h"
#include "probe/CalibratedSample.h"
#include "probe/PortFailureText.h"
#include "probe/ProbePort.h"
#include "probe/ReadProbe.h"
#include "probe/SampleTimerControl.h"
#include "store/PortSetting.h"
#include "ui_MeasurementPage.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>

#include <exception>

namespace {

const QString startCaption = QStringLiteral("&Start");
const QString stopCaption = QStringLiteral("S&top");
constexpr int samplesPerPage = 600;
constexpr std::int16_t normalPriority = 2;

} // namespace

MeasurementPage::MeasurementPage(const Session& doctorSession, MeasurementRun& measurementRun,
                                 QImage& liveBitmap, QWidget* parent)
    : QWidget(parent), session(doctorSession), run(measurementRun),
      ui(std::make_unique<Ui::MeasurementPage>()), liveDisplay(new PaintBox(liveBitmap, this)),
      readouts(std::make_unique<ReadoutThread>()), recovery(std::make_unique<RecoveryWriter>()) {
    ui->setupUi(this);
    NameControls();
    WatchReadouts();
    liveDisplay->move(20, 2);
    liveDisplay->lower();

    ConnectGuarded(ui->startStopButton, &QPushButton::clicked, this,
                   &MeasurementPage::StartOrStopRun);
    ConnectGuarded(ui->probeSettingsButton, &QPushButton::clicked, this,
                   &MeasurementPage::OpenProbeSettings);
    ConnectGuarded(ui->saveMeasurementButton, &QPushButton::clicked, this,
                   [this] { Q_EMIT SaveMeasurementRequested(); });
    for (QRadioButton* button :
         {ui->channelARadioButton, ui->channelBRadioButton, ui->channelCRadioButton,
          ui->channelDRadioButton, ui->channelERadioButton, ui->allChannelsRadioButton}) {
        ConnectGuarded(button, &QRadioButton::clicked, this,
                       [this, button] { ChooseDisplayChannel(button); });
    }
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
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
                    {ui->simulatedProbeLabel, "SimulatedProbeLabel"}});
}

// Focus moves while the page's own widgets are destroyed; by then this is no
// longer a measurement page.
MeasurementPage::~MeasurementPage() {
    QObject::disconnect(focusTracking);
}

void MeasurementPage::AttachProbe(ProbePort& probePort, bool simulated) {
    port = &probePort;
    ui->simulatedProbeLabel->setVisible(simulated);
}

void MeasurementPage::AttachSettingsDialog(ProbeSettingsDialog& dialog) {
    settingsDialog = &dialog;
}

void MeasurementPage::UseReadoutClock(TickClock& clock) {
    StopSampleTimer(run.timer, *readouts);
    delete readoutsWaiting;
    readouts = std::make_unique<ReadoutThread>(clock);
    WatchReadouts();
}

void MeasurementPage::UseRecoveryClock(TickClock& clock) {
    recovery = std::make_unique<RecoveryWriter>(clock);
}

// A sampling step belongs to the main window, as the tick it answers once
// did: what it throws is reported with the window as the sender.
void MeasurementPage::WatchReadouts() {
    readoutsWaiting =
        new QSocketNotifier(readouts->WakeUpDescriptor(), QSocketNotifier::Read, this);
    connect(readoutsWaiting, &QSocketNotifier::activated, this,
            [this] { RunGuarded(window(), [this] { SamplingStep(); }); });
}

void MeasurementPage::FocusProbeSettings() {
    ui->probeSettingsButton->setFocus();
}

void MeasurementPage::StartOrStopRun() {
    if (ui->startStopButton->text() != startCaption) {
        EndRun();
        return;
    }
    if (run.portName == PortSetting::noPort || port == nullptr) {
        RefusePort(PortFailure{PortFault::NotChosen, 0, {}, {}});
        return;
    }
    if (!port->Open(run.portName.View())) {
        RefusePort(port->Failure());
        return;
    }
    // The first step reads again; this readout brings the probe's lines into
    // their resting state before the first tick, and shows that they answer.
    if (!ReadProbe(*port)) {
        const PortFailure failure = port->Failure();
        port->Close();
        RefusePort(failure);
        return;
    }
    ClearDisplay(*liveDisplay);
    run.sampleIndex = 0;
    ui->startStopButton->setText(stopCaption);
    run.inProgress = true;
    SetSaveButtonsEnabled(false);
    ui->probeSettingsButton->setEnabled(false);
    SetRunPriority(std::int16_t(run.priorityMode));
    run.curve = std::make_unique<PressureCurve>();
    run.penUp = true;
    run.sampleLimit = std::uint32_t(session.doctor.timeAxisSeconds) * 100;
    // A sample for each slot up to the limit and the one that ends the run:
    // appending them never moves the curve's samples during the run.
    run.curve->Reserve(std::size_t(run.sampleLimit) + 1);
    run.samplesReadLate = 0;
    run.livePage = 1;
    StartSampleTimer(run.timer, *readouts, *port, run.sampleLimit + 1,
                     std::int16_t(run.priorityMode));
    // Once the readouts have started: the file is kept from the queue they
    // fill for it.
    KeepNewRunForRecovery();
}

void MeasurementPage::RefusePort(const PortFailure& failure) {
    ReportPortFailure(run.portName.View(), failure);
    ui->probeSettingsButton->setFocus();
}

void MeasurementPage::KeepNewRunForRecovery() {
    run.recoveryFile.clear();
    const auto path = RecoveryFile::TakeNewPath(session);
    if (!path) {
        return;
    }
    if (recovery->Start(*path, RecoveryHeader::For(session, run.curve->recorded), *readouts,
                        run.calibration)) {
        run.recoveryFile = *path;
    } else {
        FileSystem::RemoveFile(*path);
    }
}

void MeasurementPage::SamplingStep() {
    readouts->ClearWakeUp();
    // Seen before the queue is emptied: every readout made before the
    // failure is then in the queue.
    const std::exception_ptr failure = readouts->Failure();
    const bool portFailed = readouts->PortFailed();
    TimedReadout readout;
    // Readouts still queued when the run ended are not used.
    while (run.timer.measuring && readouts->TakeReadout(readout)) {
        Step(readout);
    }
    if (portFailed && run.timer.measuring) {
        EndRunOnPortFailure();
        return;
    }
    if (failure && run.timer.measuring) {
        EndRun();
        std::rethrow_exception(failure);
    }
}

void MeasurementPage::Step(const TimedReadout& readout) {
    if (ReadLate(readout)) {
        ++run.samplesReadLate;
    }
    const ChannelValues values = Calibrated(readout.values, run.calibration);
    const int x = int(run.sampleIndex) - (run.livePage - 1) * samplesPerPage;
    DrawLiveSample(x, values);
    const std::array<QLabel*, 5> valueLabels = {ui->channelAValueLabel, ui->channelBValueLabel,
                                                ui->channelCValueLabel, ui->channelDValueLabel,
                                                ui->channelEValueLabel};
    for (std::size_t channel = 0; channel < valueLabels.size(); ++channel) {
        valueLabels[channel]->setText(QString::number(values[channel]));
    }
    ui->sampleTimeLabel->setText(QString::number(std::uint64_t(run.sampleIndex) * 10));
    // The recovery file takes this same sample from the readout on its own
    // thread: the probe settings, and so the calibration, cannot change
    // during a run, and the steps take the readouts from slot 0 in order.
    const SampleWords sample = SampleOf(values, run.sampleIndex);
    run.curve->Append(sample[5], sample[0], sample[1], sample[2], sample[3], sample[4]);
    ++run.sampleIndex;
    if (run.sampleIndex > run.sampleLimit) {
        StopSampleTimer(run.timer, *readouts);
        EndRun();
    } else if (run.sampleIndex > std::uint32_t(run.livePage) * samplesPerPage) {
        ++run.livePage;
        ClearDisplay(*liveDisplay);
        run.penUp = true;
    }
}

void MeasurementPage::EndRun() {
    FinishRun();
    ReportLateSamples();
}

void MeasurementPage::EndRunOnPortFailure() {
    // Taken before the port is closed.
    const PortFailure failure = port->Failure();
    FinishRun();
    ReportPortFailure(run.portName.View(), failure);
    ReportLateSamples();
}

void MeasurementPage::ReportLateSamples() {
    if (run.samplesReadLate > 0 && !closingQuietly) {
        ReportError(ErrorCode::SamplesReadLate, QString::number(run.samplesReadLate));
    }
}

void MeasurementPage::EndRunWithoutMessages() {
    closingQuietly = true;
    StopSampleTimer(run.timer, *readouts);
    // A step may end the run at its last sample.
    TimedReadout readout;
    while (run.inProgress && readouts->TakeReadout(readout)) {
        Step(readout);
    }
    if (run.inProgress) {
        FinishRun();
    }
    closingQuietly = false;
}

void MeasurementPage::FinishRun() {
    StopSampleTimer(run.timer, *readouts);
    if (port != nullptr) {
        port->Close();
    }
    SetRunPriority(normalPriority);
    // Readouts left in the queue when the run ended are not the run's.
    recovery->Finish(run.sampleIndex);
    ui->probeSettingsButton->setEnabled(true);
    ui->startStopButton->setText(startCaption);
    run.penUp = true;
    ShowIdleReadouts();
    run.inProgress = false;
    ShowEndedRun();
    Messages().Beep();
}

void MeasurementPage::TakeRecoveredRun(std::unique_ptr<PressureCurve> curve,
                                       const std::string& recoveryFile) {
    run.curve = std::move(curve);
    run.recoveryFile = recoveryFile;
    ShowEndedRun();
}

void MeasurementPage::ShowEndedRun() {
    if (session.patientLoaded) {
        SetSaveButtonsEnabled(true);
    }
    run.saved = false;
    Q_EMIT RunEnded();
}

void MeasurementPage::DrawLiveSample(int x, const ChannelValues& values) {
    liveTrace.Draw(liveDisplay->Image(), x, values, run.penUp);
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
    run.penUp = true;
    const std::array<QRadioButton*, 5> channelButtons = {
        ui->channelARadioButton, ui->channelBRadioButton, ui->channelCRadioButton,
        ui->channelDRadioButton, ui->channelERadioButton};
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
    const QString letters = QStringLiteral("ABCDE");
    for (std::size_t channel = 0; channel < labels.size(); ++channel) {
        labels[channel]->setText(QStringLiteral("%1: %2")
                                     .arg(letters[qsizetype(channel)])
                                     .arg(run.calibration[channel]));
    }
}

void MeasurementPage::OpenProbeSettings() {
    if (settingsDialog == nullptr) {
        return;
    }
    settingsDialog->ShowCurrentSettings();
    settingsDialog->exec();
    ShowCalibration();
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
    if (Contains(now) && !Contains(previous)) {
        ShowCalibration();
    }
}

void MeasurementPage::SetSaveButtonsEnabled(bool enabled) {
    ui->saveMeasurementButton->setEnabled(enabled);
    Q_EMIT SaveButtonsEnabled(enabled);
}

bool MeasurementPage::Contains(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}
