/*
 * Holds the probe settings dialog's slots, which work on the shared session (the doctor's time
 * axis), the program's run (port name, priority mode, calibration) and the probe port. A port
 * choice goes into the run at once, and the time axis is checked whenever the field loses the
 * focus to another control. Calibration offsets measured or cleared here wait in
 * pendingCalibration until OK makes them the run's. OK also writes them as the doctor's kept
 * calibration, stores the port setting and the doctor's record, and closes the dialog. The port
 * test runs at the priority a run would have and changes no setting.
 */
#include "measurement/ProbeSettingsDialog.h"

#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "platform/RunPriority.h"
#include "probe/PortFailureText.h"
#include "probe/ProbePort.h"
#include "probe/ReadProbe.h"
#include "store/PortSetting.h"
#include "store/UsersFile.h"
#include "ui_ProbeSettingsDialog.h"
#include "widgets/FocusAndSelectAll.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/ToolWindow.h"

#include <QFocusEvent>
#include <QGuiApplication>

namespace {

// A whole decimal number from 1 to 99, digits only.
bool ParseTimeAxis(const QString& text, std::int32_t& seconds) {
    // Empty text and text of more than two characters fail before any conversion, so "100" or
    // "007" never reach the range check.
    if (text.isEmpty() || text.size() > 2) {
        return false;
    }
    // Only digits pass, which turns away a sign or spaces that toInt would accept, such as "+5" or
    // " 5".
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    const int value = text.toInt();
    // "00" gets this far, converts to 0 and fails the lower bound.
    if (value < minimumTimeAxisSeconds || value > maximumTimeAxisSeconds) {
        return false;
    }
    // Seconds is written only on success, so a failed parse leaves the caller's value as it was.
    seconds = value;
    return true;
}

} // namespace

ProbeSettingsDialog::ProbeSettingsDialog(Session& doctorSession, MeasurementRun& measurementRun,
                                         ProbePort& probePort, QWidget* parent)
    : QDialog(parent), session(doctorSession), run(measurementRun), port(probePort),
      ui(std::make_unique<Ui::ProbeSettingsDialog>()) {
    ui->setupUi(this);
    NameControls();
    MakeToolWindow(*this, QStringLiteral("Nastavení sondy"), QSize(353, 192));
    // Activated comes only from the user's choice, so ShowCurrentSettings setting the index never
    // runs ChoosePort.
    ConnectGuarded(ui->portComboBox, &QComboBox::activated, this, &ProbeSettingsDialog::ChoosePort);
    ConnectGuarded(ui->okButton, &QPushButton::clicked, this, &ProbeSettingsDialog::AcceptSettings);
    ConnectGuarded(ui->calibrateButton, &QPushButton::clicked, this,
                   &ProbeSettingsDialog::CalibrateProbe);
    ConnectGuarded(ui->clearCalibrationButton, &QPushButton::clicked, this,
                   &ProbeSettingsDialog::ClearCalibration);
    ConnectGuarded(ui->testPortButton, &QPushButton::clicked, this, &ProbeSettingsDialog::TestPort);
    // Lets eventFilter see the time-axis field lose the focus.
    ui->timeAxisEdit->installEventFilter(this);
}

ProbeSettingsDialog::~ProbeSettingsDialog() = default;

void ProbeSettingsDialog::NameControls() {
    SetObjectNames({{this, "Form5"},
                    {ui->portLabel, "Label1"},
                    {ui->portComboBox, "ComboBox1"},
                    {ui->timeAxisLabel, "Label4"},
                    {ui->timeAxisEdit, "Edit2"},
                    {ui->timeAxisUnitLabel, "Label5"},
                    {ui->calibrateButton, "Button2"},
                    {ui->clearCalibrationButton, "Button3"},
                    {ui->realtimePriorityCheckBox, "CheckBox1"},
                    {ui->okButton, "Button1"},
                    {ui->testPortButton, "TestPortButton"}});
}

void ProbeSettingsDialog::ClearRealtimeChoice() {
    ui->realtimePriorityCheckBox->setChecked(false);
}

void ProbeSettingsDialog::ShowCurrentSettings() {
    // findText gives -1 when the port in use is not listed, and that leaves the combo box with no
    // selection.
    ui->portComboBox->setCurrentIndex(ui->portComboBox->findText(run.portName.Text()));
    ui->timeAxisEdit->setText(QString::number(session.doctor.timeAxisSeconds));
}

void ProbeSettingsDialog::ChoosePort(int index) {
    // Index -1 means no entry, so nothing changes.
    if (index < 0) {
        return;
    }
    // Entry 0 stands for no port: the port is closed and the run records noPort.
    if (index == 0) {
        port.Close();
        run.portName.Set(PortSetting::noPort);
        return;
    }
    // Any other entry's text becomes the port name; the port is not opened here, since calibration
    // and the port test open it themselves.
    run.portName.SetText(ui->portComboBox->itemText(index));
}

bool ProbeSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field for another control of the dialog checks it; the
    // dialog losing the focus to another window does not.
    if (watched == ui->timeAxisEdit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup taking the focus, such as the field's own context menu, does not check the field
        // either.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            RunGuarded(ui->timeAxisEdit, [this] { ValidateTimeAxis(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ProbeSettingsDialog::ValidateTimeAxis() {
    // The parse writes straight into the doctor's value, so the old value is kept to be shown
    // again on failure.
    const std::int32_t previous = session.doctor.timeAxisSeconds;
    if (ParseTimeAxis(ui->timeAxisEdit->text(), session.doctor.timeAxisSeconds)) {
        // A valid value is in use from now on, but the doctor's record is stored only on OK.
        return true;
    }
    Messages().Show({QStringLiteral("Zadej celé číslo v rozsahu 1 až 99"), QStringLiteral("Chyba!"),
                     MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
    session.doctor.timeAxisSeconds = previous;
    // For example "150" is replaced by the last valid value, such as "30", and selected so the
    // doctor can type over it.
    ui->timeAxisEdit->setText(QString::number(previous));
    FocusAndSelectAll(*ui->timeAxisEdit);
    StoreUser();
    return false;
}

void ProbeSettingsDialog::AcceptSettings() {
    // An invalid time axis keeps the dialog open, and nothing else is put in use.
    if (!ValidateTimeAxis()) {
        return;
    }
    // A ticked box gives priority mode 0 and an unticked one 1; TestPort passes this same number
    // on to SetRunPriority.
    run.priorityMode = ui->realtimePriorityCheckBox->isChecked() ? 0 : 1;
    // A failure to write the port setting is reported, but the rest of OK still goes ahead.
    ReportFailures(PortSetting::WritePortSetting(run.portName.View()));
    // The run takes the offsets only here; before OK, measuring or clearing them leaves the run's
    // calibration unchanged.
    run.calibration = pendingCalibration;
    KeepCalibration();
    StoreUser();
    accept();
}

void ProbeSettingsDialog::CalibrateProbe() {
    const MessageAnswer answer =
        Messages().Show({QStringLiteral("Uveďte sondu do klidového stavu a stiskněte tlačítko OK."),
                         QStringLiteral("Kalibrace sondy"), MessageIcon::Information,
                         MessageButtons::OkCancel, MessageAnswer::Ok});
    if (answer != MessageAnswer::Ok) {
        return;
    }
    // With no port chosen, the NotChosen fault is reported without any attempt to open a port.
    if (run.portName == PortSetting::noPort) {
        ReportPortFailure(run.portName.View(), PortFailure{PortFault::NotChosen, 0, {}, {}});
        return;
    }
    if (!port.Open(run.portName.View())) {
        ReportPortFailure(run.portName.View(), port.Failure());
        return;
    }
    // Two readouts in a row; the second one's values are the offsets. A
    // readout that fails leaves the offsets as they were.
    std::optional<ChannelValues> offsets = ReadProbe(port);
    // The second readout is taken only when the first one worked.
    if (offsets) {
        offsets = ReadProbe(port);
    }
    // The failure is taken before the port closes, and the port is closed whether the readouts
    // worked or not.
    const PortFailure failure = port.Failure();
    port.Close();
    if (!offsets) {
        ReportPortFailure(run.portName.View(), failure);
        return;
    }
    // The offsets wait for OK and are stamped for keeping as the doctor's calibration.
    pendingCalibration = *offsets;
    KeepOnAccept(pendingCalibration);
}

void ProbeSettingsDialog::TestPort() {
    if (run.portName == PortSetting::noPort) {
        ReportPortFailure(run.portName.View(), PortFailure{PortFault::NotChosen, 0, {}, {}});
        return;
    }
    // The wait cursor stays up for the whole test and is taken down before the report is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // At the priority a run would have, so that late readouts are those a
    // run would see.
    SetRunPriority(std::int16_t(run.priorityMode));
    // The global port test, not this method, with readoutsToTest readouts.
    const PortTestResult result = ::TestPort(port, run.portName.View(), readoutsToTest);
    // Back to normal priority before the message waits for the user.
    SetRunPriority(RunPriorityMode::normal);
    QGuiApplication::restoreOverrideCursor();
    // The verdict chooses only the icon; the report text comes from the result either way.
    const bool usable = JudgePort(result) == PortVerdict::Usable;
    Messages().Show({PortTestReport(result), QStringLiteral("Test portu"),
                     usable ? MessageIcon::Information : MessageIcon::Warning, MessageButtons::Ok,
                     MessageAnswer::Ok});
}

void ProbeSettingsDialog::ClearCalibration() {
    // Clearing means all five offsets are zero, kept on OK like measured ones.
    pendingCalibration.fill(0);
    KeepOnAccept(pendingCalibration);
}

void ProbeSettingsDialog::TakeKeptCalibration(const std::array<std::int32_t, 5>& offsets) {
    pendingCalibration = offsets;
    // The kept calibration comes from the doctor's store, so nothing is written back, and offsets
    // measured earlier lose their claim to be kept.
    calibrationToKeep.reset();
}

void ProbeSettingsDialog::KeepOnAccept(const std::array<std::int32_t, 5>& offsets) {
    // Stamped with the current UTC time and the port name in use now.
    calibrationToKeep = KeptCalibration::Calibration{offsets, QDateTime::currentDateTimeUtc(),
                                                     std::string(run.portName.View())};
}

// Only a doctor has a folder to keep it in; until one is logged in at an
// OK, it waits.
void ProbeSettingsDialog::KeepCalibration() {
    if (!calibrationToKeep || !session.loggedIn) {
        return;
    }
    const Outcome kept = KeptCalibration::Write(session.doctor, *calibrationToKeep);
    if (kept.Succeeded()) {
        // The pending calibration is dropped only after a successful write, so a failed write is
        // tried again at the next OK.
        calibrationToKeep.reset();
    }
    ReportFailures(kept);
}

void ProbeSettingsDialog::StoreUser() {
    // Without a logged-in doctor the values stay in memory only.
    if (session.loggedIn) {
        ReportFailures(SaveUser(session.doctor));
    }
}
