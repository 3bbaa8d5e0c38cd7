/*
 * Runs a measurement from this page. Button4Click opens the probe port, resets the run fields in
 * the shared AppState and starts the sample timer. Each tick then calls SamplingStep, which reads
 * and calibrates the channels, draws one column, updates the labels and appends to the run's
 * curve. Idomereno ends the run, whether it came from the stop caption or the sample limit: it
 * restores the buttons and priority and emits RunEnded. A focus-change connection refreshes the
 * calibration labels whenever focus enters the page.
 */
#include "MeasurementPage.h"

#include "PortSetting.h"
#include "ReadProbe.h"
#include "SampleTimerControl.h"
#include "model/AppState.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "platform/RunPriority.h"
#include "probe/ProbePort.h"
#include "probe/ProbeSettingsDialog.h"
#include "ui_MeasurementPage.h"
#include "widgets/Guarded.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

const QString startCaption = QStringLiteral("&Start");
const QString stopCaption = QStringLiteral("S&top");
// Columns on the live display before it is cleared and drawing starts again on a new page.
constexpr int samplesPerPage = 600;
// Priority restored when a run ends; a running measurement uses state.run.priorityMode instead.
constexpr std::int16_t normalPriority = 2;

} // namespace

MeasurementPage::MeasurementPage(AppState& appState, QImage& liveBitmap, QWidget* parent)
    : QWidget(parent), state(appState), ui(std::make_unique<Ui::MeasurementPage>()),
      paintBox1(new PaintBox(liveBitmap, this)) {
    ui->setupUi(this);
    paintBox1->setObjectName(QStringLiteral("PaintBox1"));
    paintBox1->move(20, 2);
    // Lowering stacks the display beneath the designer's widgets, so they stay visible above it.
    paintBox1->lower();

    ConnectGuarded(ui->Button4, &QPushButton::clicked, this, &MeasurementPage::Button4Click);
    ConnectGuarded(ui->Button6, &QPushButton::clicked, this, &MeasurementPage::Button6Click);
    ConnectGuarded(ui->Button16, &QPushButton::clicked, this, &MeasurementPage::Button16Click);
    for (QRadioButton* button : {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                                 ui->RadioButton4, ui->RadioButton5, ui->RadioButton6}) {
        // Each radio button passes itself, so one handler can tell which one was clicked.
        ConnectGuarded(button, &QRadioButton::clicked, this,
                       [this, button] { RadioButtonClick(button); });
    }
    // Only a QApplication has focusChanged. Under any other core application the labels are not
    // refreshed on focus.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        focusTracking = ConnectGuarded(application, &QApplication::focusChanged, this,
                                       &MeasurementPage::FocusChanged);
    }
}

// Focus moves while the page's own widgets are destroyed; by then this is no
// longer a measurement page.
MeasurementPage::~MeasurementPage() {
    QObject::disconnect(focusTracking);
}

void MeasurementPage::AttachProbe(ProbePort& probePort, bool simulated) {
    port = &probePort;
    ui->SimulatedProbeLabel->setVisible(simulated);
}

void MeasurementPage::AttachSettingsDialog(ProbeSettingsDialog& dialog) {
    settingsDialog = &dialog;
}

void MeasurementPage::FocusProbeSettings() {
    ui->Button6->setFocus();
}

void MeasurementPage::Button4Click() {
    // The caption shows the run state: anything other than the start caption means a run is going,
    // so the click ends it.
    if (ui->Button4->text() != startCaption) {
        Idomereno();
        return;
    }
    // A missing port choice, no attached port and a failed Open all give the same error. Focus
    // then moves to the settings button, where the port is chosen.
    if (state.run.portName == PortSetting::noPort || port == nullptr ||
        !port->Open(state.run.portName.View())) {
        ReportError(ErrorCode::PortUnavailable);
        ui->Button6->setFocus();
        return;
    }
    ClearDisplay(*paintBox1);
    state.run.sampleIndex = 0;
    ui->Button4->setText(stopCaption);
    state.run.inProgress = true;
    SetSaveButtonsEnabled(false);
    ui->Button6->setEnabled(false);
    SetRunPriority(std::int16_t(state.run.priorityMode));
    state.run.curve = std::make_unique<PressureCurve>();
    state.run.penUp = true;
    // Example: a 60 s time axis gives a limit of 6000 steps.
    state.run.sampleLimit = std::uint32_t(state.session.doctor.timeAxisSeconds) * 100;
    state.run.livePage = 1;
    // The first step reads again; this readout only brings the probe's
    // lines into their resting state before the first tick.
    ReadProbe(state, *port);
    StartSampleTimer(state.run.timer, sampleTicks, window());
}

void MeasurementPage::SamplingStep() {
    if (!state.run.timer.measuring) {
        return; // queued before the run ended
    }
    ReadProbe(state, *port);
    for (std::size_t channel = 0; channel < state.run.channelValue.size(); ++channel) {
        const std::int32_t value = state.run.channelValue[channel] - state.run.calibration[channel];
        state.run.channelValue[channel] = value < 0 || value > 255 ? 0 : value;
    }
    // Example: step 650 on page 2 is drawn at x = 650 - 600 = 50.
    const int x = int(state.run.sampleIndex) - (state.run.livePage - 1) * samplesPerPage;
    DrawLiveSample(x);
    const std::array<QLabel*, 5> valueLabels = {ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                                                ui->Label7};
    for (std::size_t channel = 0; channel < valueLabels.size(); ++channel) {
        valueLabels[channel]->setText(QString::number(state.run.channelValue[channel]));
    }
    // Elapsed time in ms at 10 ms per step, widened to 64 bits before multiplying.
    ui->Label8->setText(QString::number(std::uint64_t(state.run.sampleIndex) * 10));
    const auto& v = state.run.channelValue;
    state.run.curve->Append(std::uint16_t(state.run.sampleIndex), std::uint16_t(v[0]),
                            std::uint16_t(v[1]), std::uint16_t(v[2]), std::uint16_t(v[3]),
                            std::uint16_t(v[4]));
    ++state.run.sampleIndex;
    // The limit is tested after the increment, with >. A limit of 6000 therefore stores steps 0 to
    // 6000, 6001 samples, before the run ends.
    if (state.run.sampleIndex > state.run.sampleLimit) {
        StopSampleTimer(state.run.timer, sampleTicks);
        Idomereno();
    } else if (state.run.sampleIndex > std::uint32_t(state.run.livePage) * samplesPerPage) {
        ++state.run.livePage;
        ClearDisplay(*paintBox1);
        state.run.penUp = true;
    }
}

void MeasurementPage::Idomereno() {
    // The timer is stopped before the port is closed, since SamplingStep reads the port on each
    // tick.
    StopSampleTimer(state.run.timer, sampleTicks);
    if (port != nullptr) {
        port->Close();
    }
    SetRunPriority(normalPriority);
    ui->Button6->setEnabled(true);
    ui->Button4->setText(startCaption);
    // Saving is enabled again only with a patient loaded; otherwise both save buttons stay off.
    if (state.session.patientLoaded) {
        SetSaveButtonsEnabled(true);
    }
    state.run.penUp = true;
    ShowIdleReadouts();
    state.run.inProgress = false;
    // The curve just finished counts as unsaved.
    state.run.saved = false;
    Q_EMIT RunEnded();
    Messages().Beep();
}

void MeasurementPage::DrawLiveSample(int x) {
    liveTrace.Draw(paintBox1->Image(), x, state.run.channelValue, state.run.penUp);
    // Only this column and the one before it, where a line comes from, have
    // changed; repainting just them keeps the step short.
    paintBox1->update(QRect(x - 1, 0, 2, paintBox1->height()));
}

void MeasurementPage::ShowIdleReadouts() {
    for (QLabel* label : {ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7}) {
        // Each value label shows "x" while no run is reading.
        label->setText(QStringLiteral("x"));
    }
    ui->Label8->setText(QStringLiteral("0"));
}

void MeasurementPage::RadioButtonClick(QRadioButton* button) {
    // Lifting the pen keeps the next column from drawing a line from the previous channel's last
    // value.
    state.run.penUp = true;
    const std::array<QRadioButton*, 5> channelButtons = {
        ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4, ui->RadioButton5};
    // The first five buttons map to channels 1 to 5. RadioButton6, or any button not in the list,
    // leaves channel 0.
    liveTrace.displayChannel = 0;
    for (std::size_t channel = 0; channel < channelButtons.size(); ++channel) {
        if (button == channelButtons[channel]) {
            liveTrace.displayChannel = std::int32_t(channel) + 1;
        }
    }
}

void MeasurementPage::TabSheet3Enter() {
    const std::array<QLabel*, 5> labels = {ui->Label26, ui->Label27, ui->Label28, ui->Label29,
                                           ui->Label30};
    const QString letters = QStringLiteral("ABCDE");
    for (std::size_t channel = 0; channel < labels.size(); ++channel) {
        // Example: an offset of 12 on the first channel shows "A: 12".
        labels[channel]->setText(QStringLiteral("%1: %2")
                                     .arg(letters[qsizetype(channel)])
                                     .arg(state.run.calibration[channel]));
    }
}

void MeasurementPage::Button6Click() {
    if (settingsDialog == nullptr) {
        return;
    }
    settingsDialog->ShowCurrentSettings();
    // exec is modal, so TabSheet3Enter runs only after the dialog closes and shows the offsets as
    // they are then.
    settingsDialog->exec();
    TabSheet3Enter();
}

void MeasurementPage::keyPressEvent(QKeyEvent* event) {
    // Button4 is the page's default button: Enter presses it unless another
    // push button has the focus, which then takes Enter itself.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        ui->Button4->isEnabled()) {
        // If Button4 is disabled, Enter goes on to the base handler instead.
        ui->Button4->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MeasurementPage::FocusChanged(QWidget* previous, QWidget* now) {
    // Only entering the page counts. Moving between the page's own widgets, or leaving the page,
    // does not refresh the labels.
    if (Contains(now) && !Contains(previous)) {
        TabSheet3Enter();
    }
}

void MeasurementPage::Button16Click() {
    Q_EMIT SaveMeasurementRequested();
}

void MeasurementPage::SetSaveButtonsEnabled(bool enabled) {
    ui->Button16->setEnabled(enabled);
    Q_EMIT SaveButtonsEnabled(enabled);
}

bool MeasurementPage::Contains(const QWidget* widget) const {
    // A null widget, which is what focus leaving the application gives, is never contained.
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}
