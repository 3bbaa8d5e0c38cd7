/*
 * Backs the probe settings dialog: the port list, the time-axis field, the calibration buttons and
 * OK. A port choice goes into the shared AppState at once, while a calibration is held in
 * pendingCalibration and reaches the state, with the priority mode and the port setting, only when
 * OK passes the time-axis check. The time axis is checked when the field loses focus to another
 * control and again on OK.
 */
#include "TForm5.h"

#include "PortSetting.h"
#include "ReadProbe.h"
#include "TPort.h"
#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/MessageService.h"
#include "core/ReportError.h"
#include "core/ToolWindow.h"
#include "store/UsersFile.h"
#include "ui_TForm5.h"

#include <QFocusEvent>

namespace {

// The code passed to ReportError when calibration finds no port set or cannot open it.
constexpr std::uint32_t errorNoPort = 6;

// A whole decimal number from 1 to 99, digits only.
bool ParseTimeAxis(const QString& text, std::int32_t& seconds) {
    // At most two characters, digits only, so "+7" and " 7" fail before toInt; "07" passes as 7 if
    // it lies within the bounds.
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

TForm5::TForm5(AppState& appState, TPort& probePort, QWidget* parent)
    : QDialog(parent), state(appState), port(probePort), ui(std::make_unique<Ui::TForm5>()) {
    ui->setupUi(this);
    MakeToolWindow(*this, QStringLiteral("Nastavení sondy"), QSize(353, 192));
    ConnectGuarded(ui->ComboBox1, &QComboBox::activated, this, &TForm5::ComboBox1Click);
    ConnectGuarded(ui->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    ConnectGuarded(ui->Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    ConnectGuarded(ui->Button3, &QPushButton::clicked, this, &TForm5::Button3Click);
    ui->Edit2->installEventFilter(this);
}

TForm5::~TForm5() = default;

void TForm5::ShowCurrentSettings() {
    // findText gives -1 for a port name not in the list, which leaves the combo box without a
    // selection.
    ui->ComboBox1->setCurrentIndex(ui->ComboBox1->findText(state.portName.Text()));
    ui->Edit2->setText(QString::number(state.currentUser.timeAxisSeconds));
}

void TForm5::ComboBox1Click(int index) {
    if (index < 0) {
        return;
    }
    // Entry 0 stands for no port: the open port is closed as well as the setting cleared.
    if (index == 0) {
        port.Close();
        state.portName.Set(PortSetting::noPort);
        return;
    }
    state.portName.SetText(ui->ComboBox1->itemText(index));
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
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

void TForm5::Edit2Exit() {
    ValidateTimeAxis();
}

bool TForm5::ValidateTimeAxis() {
    const std::int32_t previous = state.currentUser.timeAxisSeconds;
    // A valid value goes straight into the current user but is saved only on OK; on failure the
    // field shows the previous value again and gets the focus back.
    if (ParseTimeAxis(ui->Edit2->text(), state.currentUser.timeAxisSeconds)) {
        return true;
    }
    Messages().Show({QStringLiteral("Zadej celé číslo v rozsahu 1 až 99"), QStringLiteral("Chyba!"),
                     MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
    state.currentUser.timeAxisSeconds = previous;
    ui->Edit2->setText(QString::number(previous));
    ui->Edit2->setFocus();
    StoreUser();
    return false;
}

void TForm5::Button1Click() {
    if (!ValidateTimeAxis()) {
        return;
    }
    state.priorityMode = ui->CheckBox1->isChecked() ? 0 : 1;
    PortSetting::WritePortSetting(state);
    state.calibration = pendingCalibration;
    StoreUser();
    accept();
}

void TForm5::Button2Click() {
    const MessageAnswer answer =
        Messages().Show({QStringLiteral("Uveďte sondu do klidového stavu a stiskněte tlačítko OK."),
                         QStringLiteral("Kalibrace sondy"), MessageIcon::Information,
                         MessageButtons::OkCancel, MessageAnswer::Ok});
    if (answer != MessageAnswer::Ok) {
        return;
    }
    // The port is opened only for calibration and closed after it, so the dialog leaves no port of
    // its own open.
    if (state.portName == PortSetting::noPort || !port.Open(state.portName.View())) {
        ReportError(errorNoPort);
        return;
    }
    // Two readouts in a row; the second one's values are the offsets.
    ReadProbe(state, port);
    ReadProbe(state, port);
    pendingCalibration = state.channelValue;
    port.Close();
}

void TForm5::Button3Click() {
    // Only the pending offsets are zeroed; they replace the state's calibration on OK.
    pendingCalibration.fill(0);
}

void TForm5::StoreUser() {
    // Without a logged-in user the time axis lives only in memory.
    if (state.loggedIn) {
        SaveUser(state.currentUser);
    }
}
