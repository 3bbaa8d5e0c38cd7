/*
 * The dialog edits the shared AppState directly: the port choice goes into state.run at once, the
 * time axis is checked on leaving its field or on OK, and OK applies priority and calibration
 * offsets, writes the port setting and stores the logged-in doctor. Calibration opens the port
 * only for its two readouts and closes it again; the measured offsets wait in pendingCalibration
 * until OK.
 */
#include "probe/ProbeSettingsDialog.h"

#include "PortSetting.h"
#include "ReadProbe.h"
#include "model/AppState.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "probe/ProbePort.h"
#include "store/UsersFile.h"
#include "ui_ProbeSettingsDialog.h"
#include "widgets/Guarded.h"
#include "widgets/ToolWindow.h"

#include <QFocusEvent>

namespace {

// A whole decimal number from 1 to 99, digits only.
bool ParseTimeAxis(const QString& text, std::int32_t& seconds) {
    // Length first: "100" fails here, and "5a" or "+5" fail the digit check, so toInt only ever
    // sees one or two digits.
    if (text.isEmpty() || text.size() > 2) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    const int value = text.toInt();
    if (value < minimumTimeAxisSeconds || value > maximumTimeAxisSeconds) {
        return false;
    }
    seconds = value;
    return true;
}

} // namespace

ProbeSettingsDialog::ProbeSettingsDialog(AppState& appState, ProbePort& probePort, QWidget* parent)
    : QDialog(parent), state(appState), port(probePort),
      ui(std::make_unique<Ui::ProbeSettingsDialog>()) {
    ui->setupUi(this);
    MakeToolWindow(*this, QStringLiteral("Nastavení sondy"), QSize(353, 192));
    ConnectGuarded(ui->ComboBox1, &QComboBox::activated, this,
                   &ProbeSettingsDialog::ComboBox1Click);
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &ProbeSettingsDialog::Button1Click);
    ConnectGuarded(ui->Button2, &QPushButton::clicked, this, &ProbeSettingsDialog::Button2Click);
    ConnectGuarded(ui->Button3, &QPushButton::clicked, this, &ProbeSettingsDialog::Button3Click);
    ui->Edit2->installEventFilter(this);
}

ProbeSettingsDialog::~ProbeSettingsDialog() = default;

void ProbeSettingsDialog::ClearRealtimeChoice() {
    ui->CheckBox1->setChecked(false);
}

void ProbeSettingsDialog::ShowCurrentSettings() {
    ui->ComboBox1->setCurrentIndex(ui->ComboBox1->findText(state.run.portName.Text()));
    ui->Edit2->setText(QString::number(state.session.doctor.timeAxisSeconds));
}

void ProbeSettingsDialog::ComboBox1Click(int index) {
    // A negative index names no item and changes nothing.
    if (index < 0) {
        return;
    }
    // The first entry stands for no port: any open port is closed and the setting cleared.
    if (index == 0) {
        port.Close();
        state.run.portName.Set(PortSetting::noPort);
        return;
    }
    state.run.portName.SetText(ui->ComboBox1->itemText(index));
}

bool ProbeSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field for another control of the dialog checks it; the
    // dialog losing the focus to another window does not.
    if (watched == ui->Edit2 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            RunGuarded(ui->Edit2, [this] { Edit2Exit(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ProbeSettingsDialog::Edit2Exit() {
    ValidateTimeAxis();
}

bool ProbeSettingsDialog::ValidateTimeAxis() {
    const std::int32_t previous = state.session.doctor.timeAxisSeconds;
    // ParseTimeAxis writes the value only when the text passes, so a valid entry takes effect here
    // at once.
    if (ParseTimeAxis(ui->Edit2->text(), state.session.doctor.timeAxisSeconds)) {
        return true;
    }
    Messages().Show({QStringLiteral("Zadej celé číslo v rozsahu 1 až 99"), QStringLiteral("Chyba!"),
                     MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
    // The rejected text is replaced by the value kept before, and the focus goes back so that the
    // field is corrected before anything else.
    state.session.doctor.timeAxisSeconds = previous;
    ui->Edit2->setText(QString::number(previous));
    ui->Edit2->setFocus();
    StoreUser();
    return false;
}

void ProbeSettingsDialog::Button1Click() {
    // An invalid time axis blocks OK entirely: neither priority, port setting nor calibration is
    // applied.
    if (!ValidateTimeAxis()) {
        return;
    }
    // A ticked realtime box gives priority mode 0, an empty one mode 1.
    state.run.priorityMode = ui->CheckBox1->isChecked() ? 0 : 1;
    PortSetting::WritePortSetting(state);
    state.run.calibration = pendingCalibration;
    StoreUser();
    accept();
}

void ProbeSettingsDialog::Button2Click() {
    const MessageAnswer answer =
        Messages().Show({QStringLiteral("Uveďte sondu do klidového stavu a stiskněte tlačítko OK."),
                         QStringLiteral("Kalibrace sondy"), MessageIcon::Information,
                         MessageButtons::OkCancel, MessageAnswer::Ok});
    if (answer != MessageAnswer::Ok) {
        return;
    }
    // The port is opened only after the resting state is confirmed; without a port or with a
    // failed open, PortUnavailable is reported and the pending offsets stay as they were.
    if (state.run.portName == PortSetting::noPort || !port.Open(state.run.portName.View())) {
        ReportError(ErrorCode::PortUnavailable);
        return;
    }
    // Two readouts in a row; the second one's values are the offsets.
    ReadProbe(state, port);
    ReadProbe(state, port);
    pendingCalibration = state.run.channelValue;
    port.Close();
}

void ProbeSettingsDialog::Button3Click() {
    // Zero offsets wait like measured ones and take effect only with OK.
    pendingCalibration.fill(0);
}

void ProbeSettingsDialog::StoreUser() {
    // Nothing is saved without a login; the values stay in the session.
    if (state.session.loggedIn) {
        SaveUser(state.session.doctor);
    }
}
