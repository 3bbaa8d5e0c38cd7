/*
 * Tests the probe settings dialog as the measurement page uses it, driving real widgets by object
 * name and checking the messages, files and run state they leave behind. The ProbeSettings fixture
 * builds an AppState, a PageHost around the measurement page, and a ProbeSettingsDialog parented
 * to that host, both attached to the simulated port from SimulatedProbeRig. Probe readouts come
 * from the readings queue through the rig's values callback. Every message lands in rec.service,
 * whose answers must be queued before the code asks. KeptCalibrationSettings adds a logged-in
 * doctor with a data folder, to test calibrations stored between sessions and offered at the first
 * run start.
 */
#include "PageHost.h"
#include "PseudoTerminal.h"
#include "ScriptedModemLines.h"
#include "SimulatedProbeRig.h"
#include "measurement/MeasurementPage.h"
#include "measurement/ProbeSettingsDialog.h"
#include "model/AppState.h"
#include "platform/SimulatedProbe.h"
#include "platform/TtyModemLines.h"
#include "probe/ProbePort.h"
#include "store/CalibrationOffer.h"
#include "store/KeptCalibration.h"
#include "store/PortSetting.h"
#include "widgets/Guarded.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

class ProbeSettings : public ::testing::Test, protected SimulatedProbeRig {
protected:
    void SetUp() override {
        // Each probe readout takes the front of readings and removes it, ignoring the int
        // argument. An empty queue yields a default ProbeValues, so a test that queues {a, b} gets
        // a, then b, then defaults.
        values = [this](int) {
            const ProbeValues v = readings.empty() ? ProbeValues{} : readings.front();
            if (!readings.empty()) {
                readings.erase(readings.begin());
            }
            return v;
        };
        // Stored files go under data, so it must exist before anything writes. Tests that want a
        // failing write remove it themselves.
        fs::create_directory("data");
        state.SetStartValues();
        // COM1 is chosen up front, so the port combo box starts on index 1 and port details name
        // COM1.
        state.run.portName.Set("COM1");
        // The host must exist before the dialog because it is the dialog's parent. Destroying the
        // unique_ptr deletes the dialog through Qt's parent ownership, so dialog is never deleted
        // on its own.
        host = std::make_unique<PageHost>(state.session, state.run);
        dialog = new ProbeSettingsDialog(state.session, state.run, port, host.get());
        host->Page().AttachSettingsDialog(*dialog);
        host->Page().AttachProbe(port, false);
    }

    // Looks a widget up by object name inside the dialog only. A missing name is a non-fatal
    // failure that names it, and the null pointer is still returned.
    template <typename T> T* Find(const char* name) {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* TimeAxisEdit() { return Find<QLineEdit>("Edit2"); }
    QComboBox* PortComboBox() { return Find<QComboBox>("ComboBox1"); }

    // Opens the dialog from the measurement page, lets the test work in it
    // while it is shown modally, and then leaves it with OK or the close box.
    void OpenDialog(const std::function<void()>& inside, bool pressOk) {
        // With a zero delay the lambda runs only once the event loop spins, which happens inside
        // the modal loop started by the click below. Without this the click would block before the
        // test could act. If neither OK nor the test's own actions closed the dialog, close() ends
        // it the way the close box does.
        QTimer::singleShot(0, dialog, [this, inside, pressOk] {
            inside();
            if (pressOk) {
                Find<QPushButton>("Button1")->click();
            }
            if (dialog->isVisible()) {
                dialog->close();
            }
        });
        // Button6 is the page's button that opens the dialog. This call returns only after the
        // queued lambda has closed the dialog.
        host->findChild<QPushButton*>(QStringLiteral("Button6"))->click();
    }

    // Queues two readouts and an OK for the confirmation message, then presses the calibrate
    // button. The offsets that become pending are those of the second readout: {1,2,3,4,5} then
    // {9,8,7,6,5} gives {9,8,7,6,5}.
    std::array<std::int32_t, 5> Calibrate(ProbeValues first, ProbeValues second) {
        readings = {first, second};
        rec.service.answers.push_back(MessageAnswer::Ok);
        Find<QPushButton>("Button2")->click();
        // Only the pending value changes here. The run's calibration is set later, by OK.
        return dialog->pendingCalibration;
    }

    // The calibration labels live on the page, not in the dialog, so the lookup goes through the
    // host. Each label reads "letter: offset", such as "A: 9".
    QString CalibrationLabel(const char* name) {
        return host->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    AppState state;
    // Consumed front-first by the values callback set in SetUp.
    std::vector<ProbeValues> readings;
    std::unique_ptr<PageHost> host;
    ProbeSettingsDialog* dialog = nullptr;
};

TEST_F(ProbeSettings, AFileThatCannotBeWrittenIsErrorOneAndKeepsThePortInMemory) {
    // With the data folder gone, storing the port setting must fail.
    fs::remove_all("data");
    // The doctor picks COM3 from the list.
    OpenDialog(
        [this] {
            // setCurrentIndex does not emit activated, since Qt sends that signal only for user
            // choices. It is emitted by hand so that the dialog's handler runs.
            PortComboBox()->setCurrentIndex(3);
            Q_EMIT PortComboBox()->activated(3);
        },
        true);
    // Exactly one message, the disk-write error. The chosen COM3 still stays in memory.
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, QStringLiteral("Nemohu zapisovat na disk."));
    EXPECT_EQ(state.run.portName.View(), "COM3");
}

TEST_F(ProbeSettings, TheDialogIsLaidOutAsATooWindowWithItsControls) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Nastavení sondy"));
    // The fixed size and captions are checked exactly, so any layout change must update these
    // expectations.
    EXPECT_EQ(dialog->size(), QSize(353, 192));
    QStringList items;
    for (int i = 0; i < PortComboBox()->count(); ++i) {
        items << PortComboBox()->itemText(i);
    }
    // Index 0 is the no-port entry and is followed by COM1 to COM4, so a port's index equals its
    // number. The opening test relies on this.
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("žádný"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                           QStringLiteral("COM3"), QStringLiteral("COM4")}));
    EXPECT_FALSE(PortComboBox()->isEditable());
    // Two characters at most fits the range 1 to 99 that ValidateTimeAxis enforces.
    EXPECT_EQ(TimeAxisEdit()->maxLength(), 2);
    EXPECT_EQ(Find<QLabel>("Label1")->text(), QStringLiteral("Sonda je připojena na port:"));
    EXPECT_EQ(Find<QLabel>("Label4")->text(), QStringLiteral("Maximální délka časové osy"));
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("sec."));
    EXPECT_EQ(Find<QPushButton>("Button2")->text(), QStringLiteral("&Kalibrovat sondu"));
    EXPECT_EQ(Find<QPushButton>("Button3")->text(), QStringLiteral("&Zrušit kalibraci"));
    EXPECT_EQ(Find<QCheckBox>("CheckBox1")->text(),
              QStringLiteral("při měření použít &realtime prioritu"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(Find<QPushButton>("Button1")->isDefault());
}

TEST_F(ProbeSettings, OpeningShowsThePortAndTimeAxisInUse) {
    struct Case {
        std::string_view portName;
        int index;
    };
    state.session.doctor.timeAxisSeconds = 42;
    // COM3 selects index 3, the no-port name selects index 0, and an empty name selects nothing
    // (-1). Each opening shows the doctor's time axis, 42.
    for (const Case& c : {Case{"COM3", 3}, Case{PortSetting::noPort, 0}, Case{"", -1}}) {
        state.run.portName.Set(c.portName);
        // -2 is not a valid combo box index, so if the lambda never ran, the check below fails.
        int shownIndex = -2;
        QString shownAxis;
        OpenDialog(
            [&] {
                shownIndex = PortComboBox()->currentIndex();
                shownAxis = TimeAxisEdit()->text();
            },
            false);
        EXPECT_EQ(shownIndex, c.index);
        EXPECT_EQ(shownAxis, QStringLiteral("42"));
    }
}

TEST_F(ProbeSettings, AnInvalidTimeAxisShowsTheMessageAndThePreviousValue) {
    state.session.doctor.timeAxisSeconds = 8;
    dialog->ShowCurrentSettings();
    // Zero, a negative number, letters, empty text, a leading space, a plus sign and a trailing
    // dot are all rejected.
    for (const char* text : {"0", "-5", "ab", "", " 5", "+5", "1."}) {
        rec.service.shown.clear();
        TimeAxisEdit()->setText(QString::fromLatin1(text));
        // Focus is moved away first so the focus check below proves that validation put it back on
        // the edit.
        Find<QPushButton>("Button1")->setFocus();
        EXPECT_FALSE(dialog->ValidateTimeAxis()) << text;
        EXPECT_EQ(dialog->focusWidget(), TimeAxisEdit()) << text;
        EXPECT_EQ(rec.service.shown,
                  (std::vector<Message>{{QStringLiteral("Zadej celé číslo v rozsahu 1 až 99"),
                                         QStringLiteral("Chyba!"), MessageIcon::Warning}}))
            << text;
        // After a failure the previous value 8 is written back and selected, ready to be typed
        // over, and the doctor's stored value stays 8.
        EXPECT_EQ(TimeAxisEdit()->text(), QStringLiteral("8")) << text;
        EXPECT_EQ(TimeAxisEdit()->selectedText(), QStringLiteral("8")) << text;
        EXPECT_EQ(state.session.doctor.timeAxisSeconds, 8) << text;
    }
    // Leading zeros pass: "07" becomes 7. The ends 1 and 99 are both accepted and stored in the
    // session.
    for (const auto& [text, seconds] : {std::pair{"99", 99}, {"1", 1}, {"07", 7}}) {
        TimeAxisEdit()->setText(QString::fromLatin1(text));
        EXPECT_TRUE(dialog->ValidateTimeAxis()) << text;
        EXPECT_EQ(state.session.doctor.timeAxisSeconds, seconds);
    }
}

TEST_F(ProbeSettings, LeavingTheTimeAxisFieldChecksItAndHandsFailuresToTheProgram) {
    QObject* failedSender = nullptr;
    // Records which object an escaped exception came from. It is reset at the end so later tests
    // get the default handler.
    SetEscapedExceptionHandler(
        [&failedSender](QObject* sender, const std::exception*) { failedSender = sender; });
    state.session.doctor.timeAxisSeconds = 8;
    dialog->ShowCurrentSettings();
    // Qt delivers focus changes only to a visible widget in the active window, so the dialog is
    // shown and activated before focus moves.
    dialog->show();
    QApplication::setActiveWindow(dialog);
    TimeAxisEdit()->setFocus(Qt::OtherFocusReason);
    TimeAxisEdit()->setText(QStringLiteral("0"));
    // The message service throws while showing the warning. The check below shows the message was
    // still recorded and the throw did not leave setFocus.
    rec.service.onShow = [](const Message&) { throw std::runtime_error("message failed"); };
    // Leaving the edit by tab triggers its validation, which shows the warning and hits the
    // throwing service.
    Find<QPushButton>("Button3")->setFocus(Qt::TabFocusReason);
    rec.service.onShow = nullptr;
    SetEscapedExceptionHandler({});

    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, QStringLiteral("Zadej celé číslo v rozsahu 1 až 99"));
    // The escaped exception is handed over with the time-axis edit as its sender.
    EXPECT_EQ(failedSender, TimeAxisEdit());
    dialog->hide();
}

TEST_F(ProbeSettings, OkPutsTheDialogsValuesInUseAndStoresThem) {
    state.session.loggedIn = true;
    state.session.doctor.login.Set("novak");
    state.session.doctor.directory.Set("0");
    state.session.doctor.timeAxisSeconds = 6;
    OpenDialog(
        [&] {
            PortComboBox()->setCurrentIndex(4);
            // Setting the index emits no activated signal, so the choice is passed to the dialog
            // directly.
            dialog->ChoosePort(4);
            TimeAxisEdit()->setText(QStringLiteral("12"));
            Find<QCheckBox>("CheckBox1")->setChecked(true);
            // The calibration needs the port open during the readouts, yet after OK the port is
            // expected closed again.
            Calibrate({1, 2, 3, 4, 5}, {9, 8, 7, 6, 5});
        },
        true);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.run.portName.View(), "COM4");
    EXPECT_EQ(ReadWholeFile(PortSetting::file), "COM4");
    // With the box checked and OK pressed, priorityMode ends at 0. The close-box test leaves it at
    // 1.
    EXPECT_EQ(state.run.priorityMode, 0);
    EXPECT_EQ(state.session.doctor.timeAxisSeconds, 12);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{9, 8, 7, 6, 5}));
    EXPECT_EQ(CalibrationLabel("Label26"), QStringLiteral("A: 9"));
    EXPECT_EQ(CalibrationLabel("Label30"), QStringLiteral("E: 5"));
    EXPECT_FALSE(port.IsOpen());

    // The doctor's record in the users file carries the new time axis.
    const std::string users = ReadWholeFile("data/drs.per");
    // The users file holds exactly one fixed-size record, copied into a Bytes array so that
    // FromBytes can decode it.
    ASSERT_EQ(users.size(), UserRecord::size);
    UserRecord::Bytes bytes{};
    std::copy(users.begin(), users.end(), bytes.begin());
    const UserRecord stored = UserRecord::FromBytes(bytes);
    EXPECT_EQ(stored.login.View(), "novak");
    EXPECT_EQ(stored.timeAxisSeconds, 12);
}

TEST_F(ProbeSettings, OkWithAnInvalidTimeAxisKeepsTheDialogOpen) {
    state.session.doctor.timeAxisSeconds = 6;
    bool stillOpen = false;
    OpenDialog(
        [&] {
            TimeAxisEdit()->setText(QStringLiteral("0"));
            // OK with "0" fails validation, so the dialog stays visible and OpenDialog's close()
            // has to end it.
            Find<QPushButton>("Button1")->click();
            stillOpen = dialog->isVisible();
        },
        false);
    EXPECT_TRUE(stillOpen);
    // No port file appears and the time axis stays 6, so nothing from this opening was stored.
    EXPECT_FALSE(fs::exists(PortSetting::file));
    EXPECT_EQ(state.session.doctor.timeAxisSeconds, 6);
}

TEST_F(ProbeSettings, TheCloseBoxKeepsThePortChoiceButNeitherStoresNorCalibrates) {
    // The stored port is COM1 before the dialog opens, so the expectation below shows that the
    // close box did not overwrite it.
    WriteWholeFile(PortSetting::file, "COM1");
    OpenDialog(
        [&] {
            PortComboBox()->setCurrentIndex(2);
            dialog->ChoosePort(2);
            Find<QCheckBox>("CheckBox1")->setChecked(true);
            Calibrate({0, 0, 0, 0, 0}, {11, 12, 13, 14, 15});
        },
        false);
    // The close box keeps the port choice in memory, but it leaves the file, the priority and the
    // run's calibration alone.
    EXPECT_EQ(state.run.portName.View(), "COM2");
    EXPECT_EQ(ReadWholeFile(PortSetting::file), "COM1");
    EXPECT_EQ(state.run.priorityMode, 1);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(CalibrationLabel("Label26"), QStringLiteral("A: 0"));

    // A later OK, in another opening, puts the measured offsets in use.
    OpenDialog([] {}, true);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{11, 12, 13, 14, 15}));
    EXPECT_EQ(CalibrationLabel("Label28"), QStringLiteral("C: 13"));
}

TEST_F(ProbeSettings, ClearingTheCalibrationTakesEffectWithOk) {
    // Pending and in-use offsets start equal and non-zero, so only the clear button, applied by
    // OK, can bring them to zero.
    dialog->pendingCalibration = {5, 5, 5, 5, 5};
    state.run.calibration = {5, 5, 5, 5, 5};
    OpenDialog([&] { Find<QPushButton>("Button3")->click(); }, true);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
    for (const auto& [label, caption] : {std::pair{"Label26", "A: 0"},
                                         {"Label27", "B: 0"},
                                         {"Label28", "C: 0"},
                                         {"Label29", "D: 0"},
                                         {"Label30", "E: 0"}}) {
        EXPECT_EQ(CalibrationLabel(label), QString::fromLatin1(caption));
    }
}

TEST_F(ProbeSettings, EnterPressesTheFocusedButtonElseOk) {
    dialog->pendingCalibration = {5, 5, 5, 5, 5};
    bool stillOpen = false;
    OpenDialog(
        [&] {
            // Return on a focused push button presses that button, here the clear button, and does
            // not accept the dialog.
            QTest::keyClick(Find<QPushButton>("Button3"), Qt::Key_Return);
            stillOpen = dialog->isVisible();
            // Return in the line edit goes to the default button, OK. That accepts the dialog and
            // applies the cleared offsets.
            QTest::keyClick(TimeAxisEdit(), Qt::Key_Return);
        },
        false);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(ProbeSettings, CalibrationNeedsTheDoctorsOkAndAUsablePort) {
    dialog->pendingCalibration = {1, 1, 1, 1, 1};
    readings = {{50, 50, 50, 50, 50}, {60, 60, 60, 60, 60}};
    // Cancel on the confirmation reads nothing: both queued readouts remain and pending is
    // unchanged.
    rec.service.answers.push_back(MessageAnswer::Cancel);
    Find<QPushButton>("Button2")->click();
    EXPECT_EQ(rec.service.shown,
              (std::vector<Message>{
                  {QStringLiteral("Uveďte sondu do klidového stavu a stiskněte tlačítko OK."),
                   QStringLiteral("Kalibrace sondy"), MessageIcon::Information,
                   MessageButtons::OkCancel}}));
    EXPECT_EQ(dialog->pendingCalibration, (std::array<std::int32_t, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(readings.size(), 2u);

    state.run.portName.Set("COM1");
    ASSERT_TRUE(port.Open("COM1"));
    PortComboBox()->setCurrentIndex(0);
    // Choosing the no-port entry closes a port that was open.
    dialog->ChoosePort(0);
    EXPECT_FALSE(port.IsOpen()) << "choosing no port closes the port";
    rec.service.shown.clear();
    rec.service.answers.push_back(MessageAnswer::Ok);
    Find<QPushButton>("Button2")->click();
    // After OK on the confirmation, the second message is the port error, because no port is
    // chosen.
    ASSERT_EQ(rec.service.shown.size(), 2u);
    EXPECT_EQ(rec.service.shown[1].text,
              QStringLiteral("Připojení na tomto portu není možné. Zkuste nastavit jiný port."));
    EXPECT_EQ(dialog->pendingCalibration, (std::array<std::int32_t, 5>{1, 1, 1, 1, 1}));
}

// Even a rejected time axis rewrites the logged-in doctor's record, carrying the previous value 9.
TEST_F(ProbeSettings, AnInvalidTimeAxisIsStoredBackForTheLoggedInDoctor) {
    state.session.loggedIn = true;
    state.session.doctor.login.Set("novak");
    state.session.doctor.directory.Set("0");
    state.session.doctor.timeAxisSeconds = 9;
    dialog->ShowCurrentSettings();
    TimeAxisEdit()->setText(QStringLiteral("x"));
    EXPECT_FALSE(dialog->ValidateTimeAxis());
    const std::string users = ReadWholeFile("data/drs.per");
    ASSERT_EQ(users.size(), UserRecord::size);
    // A single byte of the stored record is checked for the previous value.
    EXPECT_EQ(std::uint8_t(users[84]), 9);
}

// Shared by the two tests below, which both expect this port error.
const QString portError =
    QStringLiteral("Připojení na tomto portu není možné. Zkuste nastavit jiný port.");

// A calibration whose port fails, at the open or in either readout, keeps
// the offsets it had and names the cause; no offset is made up from a
// failed readout.
TEST_F(ProbeSettings, ACalibrationOnAFailingPortKeepsTheOffsetsAndNamesTheCause) {
    struct Case {
        const char* name;
        ScriptedModemLines::Failing failing;
    };
    // The case names say where each failure is injected. The Failing triples are passed to
    // ScriptedModemLines unchanged.
    const Case cases[] = {
        {"the open's check of the lines", {1, 0, 0}},
        {"a status read in the first readout", {0, 0, 12}},
        {"a switch in the second readout", {0, 38 + 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModemLines lines;
        lines.script = [](bool, int, int) { return 0x70u; };
        lines.failing = c.failing;
        // Each case gets its own lines, port and dialog, so one failure cannot leak into the next
        // case.
        ProbePort failingPort(lines);
        ProbeSettingsDialog failingDialog(state.session, state.run, failingPort, host.get());
        failingDialog.pendingCalibration = {1, 2, 3, 4, 5};
        rec.service.shown.clear();
        rec.service.answers.push_back(MessageAnswer::Ok);
        // Whatever the failing port writes to stderr is captured and dropped to keep the test
        // output quiet.
        testing::internal::CaptureStderr();
        failingDialog.CalibrateProbe();
        testing::internal::GetCapturedStderr();
        // The messages are the calibration confirmation, then the port error. Its detail starts
        // with the port name and the lines' device path.
        ASSERT_EQ(rec.service.shown.size(), 2u);
        EXPECT_EQ(rec.service.shown[1].text, portError);
        EXPECT_TRUE(
            rec.service.shown[1].detail.startsWith(QStringLiteral("Port COM1 (/dev/scripted): ")))
            << rec.service.shown[1].detail.toStdString();
        EXPECT_EQ(failingDialog.pendingCalibration, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
        // A failed calibration leaves the port closed.
        EXPECT_FALSE(failingPort.IsOpen());
    }
}

// "&Test portu" reads the chosen port at the run's rhythm and says what it
// found, changing no setting and nothing stored.
TEST_F(ProbeSettings, ThePortTestReportsWhatItFoundAndChangesNothing) {
    auto* button = Find<QPushButton>("TestPortButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Test portu"));
    // Twenty readouts keep the test short. The report must echo the count as "20 z 20".
    dialog->readoutsToTest = 20;
    dialog->pendingCalibration = {1, 2, 3, 4, 5};
    button->click();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    const Message& report = rec.service.shown[0];
    EXPECT_EQ(report.title, QStringLiteral("Test portu"));
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("Port COM1, simulovaná sonda\nOdečtů sondy: "
                                                      "20 z 20 v rytmu 10 ms\n")))
        << report.text.toStdString();
    // The report's last line carries the result.
    EXPECT_TRUE(
        report.text.section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("Výsledek: ")));
    // After the test the port is closed, the chosen port and both calibrations are unchanged, and
    // the data folder is still empty.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.run.portName, std::string_view("COM1"));
    EXPECT_EQ(dialog->pendingCalibration, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{}));
    EXPECT_TRUE(fs::is_empty("data")) << "nothing is stored";

    // A pseudo-terminal as the port: not usable, and why.
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    // The pseudo-terminal's path is given as the port device. The test expects a warning that
    // names this path and the ENOTTY cause.
    TtyModemLines lines({pty.slavePath, "", "", ""});
    ProbePort ptyPort(lines);
    ProbeSettingsDialog ptyDialog(state.session, state.run, ptyPort, host.get());
    rec.service.shown.clear();
    ptyDialog.TestPort();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(rec.service.shown[0].text.endsWith(
        QStringLiteral("Výsledek: port pro měření použitelný není. Port COM1 (%1): zařízení není "
                       "sériový port s modemovými linkami (například pseudoterminál); sondu na "
                       "něm číst nelze. [ENOTTY]")
            .arg(QString::fromStdString(pty.slavePath))))
        << rec.service.shown[0].text.toStdString();

    // No port chosen: the port error says so.
    state.run.portName.Set(PortSetting::noPort);
    // With the no-port entry in use, the test shows only the port error.
    rec.service.shown.clear();
    testing::internal::CaptureStderr();
    dialog->TestPort();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, portError);
}

// Doctor 0, logged in, with his folder.
class KeptCalibrationSettings : public ProbeSettings {
protected:
    void SetUp() override {
        // The base SetUp runs first so the host and dialog exist. The folder data/0 matches the
        // doctor's directory "0", which the calibration file goes under.
        ProbeSettings::SetUp();
        fs::create_directories("data/0");
        state.session.loggedIn = true;
        state.session.doctor.login.Set("novak");
        state.session.doctor.directory.Set("0");
        state.session.doctor.timeAxisSeconds = 1;
    }

    // A failed read is a test failure. A read that succeeds but finds nothing gives nullopt.
    std::optional<KeptCalibration::Calibration> Kept() {
        const auto kept = KeptCalibration::Read(state.session.doctor);
        EXPECT_TRUE(kept.Failures().Succeeded());
        return kept.HasValue() ? kept.Value() : std::nullopt;
    }

    void Keep(const std::array<std::int32_t, 5>& offsets, qint64 secondsAgo,
              const std::string& portName = "COM1") {
        // The calibration is dated secondsAgo before now, so a negative value dates it in the
        // future.
        ASSERT_TRUE(KeptCalibration::Write(
                        state.session.doctor,
                        {offsets, QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), portName})
                        .Succeeded());
    }

    // "&Start", and the run ended again at once.
    void StartRun() {
        // Button4 starts a run. It is ended at once without messages, so the only message a start
        // can add is the calibration offer.
        host->findChild<QPushButton*>(QStringLiteral("Button4"))->click();
        ASSERT_TRUE(host->Page().Run().IsRunning());
        host->Page().EndRunWithoutMessages();
        ASSERT_FALSE(host->Page().Run().IsRunning());
    }

    std::vector<Message> Questions() const {
        std::vector<Message> questions;
        for (const Message& message : rec.service.shown) {
            // Only questions count, which filters out any other message a test saw.
            if (message.icon == MessageIcon::Question) {
                questions.push_back(message);
            }
        }
        return questions;
    }
};

TEST_F(KeptCalibrationSettings, OkKeepsACalibrationTakenOrClearedWithItsMomentAndPort) {
    OpenDialog([&] { Calibrate({1, 2, 3, 4, 5}, {9, 8, 7, 6, 5}); }, false);
    // After the close box no calibration file exists.
    EXPECT_FALSE(Kept()) << "the close box keeps nothing";

    // A margin of one second each way allows for clock resolution around the OK.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    OpenDialog([] {}, true);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const std::optional<KeptCalibration::Calibration> kept = Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->offsets, (std::array<std::int32_t, 5>{9, 8, 7, 6, 5}));
    EXPECT_EQ(kept->portName, "COM1");
    EXPECT_TRUE(kept->takenAt >= before && kept->takenAt <= after);

    // An OK that measured nothing since leaves the kept one as it was.
    const std::string file = ReadWholeFile("data/0/kalibrace.per");
    // The file's time is set to the clock's epoch, so any rewrite by the next OK would move it.
    fs::last_write_time("data/0/kalibrace.per", fs::file_time_type());
    OpenDialog([] {}, true);
    EXPECT_EQ(fs::last_write_time("data/0/kalibrace.per"), fs::file_time_type());

    OpenDialog([&] { Find<QPushButton>("Button3")->click(); }, true);
    ASSERT_TRUE(Kept());
    EXPECT_EQ(Kept()->offsets, (std::array<std::int32_t, 5>{}));
    // Clearing stores zero offsets, and no question is asked at OK.
    EXPECT_EQ(Questions().size(), 0u);
}

TEST_F(KeptCalibrationSettings, NobodyLoggedInKeepsNothingUntilADoctorsOk) {
    state.session.loggedIn = false;
    OpenDialog([&] { Calibrate({1, 2, 3, 4, 5}, {9, 8, 7, 6, 5}); }, true);
    // Logged out, OK applies the offsets but stores nothing. The dialog keeps them pending, so a
    // later OK while logged in stores them.
    EXPECT_FALSE(fs::exists("data/0/kalibrace.per"));
    state.session.loggedIn = true;
    OpenDialog([] {}, true);
    ASSERT_TRUE(Kept());
    EXPECT_EQ(Kept()->offsets, (std::array<std::int32_t, 5>{9, 8, 7, 6, 5}));
}

TEST_F(KeptCalibrationSettings, TheFirstStartAfterALoginOffersAFitCalibrationAndYesUsesIt) {
    // Two hours old and on COM1, the port in use, so the calibration is fit to be offered.
    Keep({12, 0, 255, 7, 131}, 2 * 60 * 60);
    const std::optional<KeptCalibration::Calibration> kept = Kept();
    ASSERT_TRUE(kept);
    // Arms the offer for the next start only. Tests that skip this call get no question.
    host->Page().OfferKeptCalibrationAtNextStart();
    rec.service.answers.push_back(MessageAnswer::Yes);
    StartRun();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(
        Questions(),
        (std::vector<Message>{{CalibrationOffer::Question(*kept), QStringLiteral("Kalibrace sondy"),
                               MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}}));
    EXPECT_TRUE(Questions()[0].text.startsWith(QStringLiteral("Kalibrace z ")));
    EXPECT_TRUE(Questions()[0].text.endsWith(QStringLiteral(", port COM1. Použít?")));
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{12, 0, 255, 7, 131}));
    // The offer is answered before the run takes its settings, so the starting run already
    // measures with these offsets.
    EXPECT_EQ(host->Page().Run().Settings().calibration, state.run.calibration)
        << "the run that starts uses it";
    EXPECT_EQ(CalibrationLabel("Label26"), QStringLiteral("A: 12"));
    EXPECT_EQ(CalibrationLabel("Label30"), QStringLiteral("E: 131"));

    // A later OK in the settings keeps it in use, and asks nothing again.
    OpenDialog([] {}, true);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{12, 0, 255, 7, 131}));
    StartRun();
    // Still one question: OK and a second start do not raise the offer again.
    EXPECT_EQ(Questions().size(), 1u);
}

TEST_F(KeptCalibrationSettings, NoStartsWithoutItAndIsNotAskedAgainUntilTheNextLogin) {
    Keep({12, 0, 255, 7, 131}, 60);
    host->Page().OfferKeptCalibrationAtNextStart();
    // After No the run starts with zero offsets, and the offer is spent until it is armed again.
    rec.service.answers.push_back(MessageAnswer::No);
    StartRun();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{}));
    EXPECT_EQ(host->Page().Run().Settings().calibration, (std::array<std::int32_t, 5>{}));
    EXPECT_EQ(CalibrationLabel("Label26"), QStringLiteral("A: 0"));
    StartRun();
    EXPECT_EQ(Questions().size(), 1u);

    // Arming again, as a login would, brings back one more question.
    host->Page().OfferKeptCalibrationAtNextStart();
    StartRun();
    EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(KeptCalibrationSettings, WhatIsNotFitIsNeitherOfferedNorApplied) {
    constexpr qint64 day = 24 * 60 * 60;
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::array<std::int32_t, 5> offsets{12, 0, 255, 7, 131};
    // A day plus a minute is too old, -3600 seconds is an hour in the future, and COM2 differs
    // from the port in use. All-zero offsets count as cleared.
    const std::vector<Case> cases = {
        {"none kept", [] {}},
        {"older than a day", [&] { Keep(offsets, day + 60); }},
        {"from the future", [&] { Keep(offsets, -60 * 60); }},
        {"from another port", [&] { Keep(offsets, 60, "COM2"); }},
        {"cleared", [&] { Keep({}, 60); }},
        {"nobody logged in",
         [&] {
             Keep(offsets, 60);
             state.session.loggedIn = false;
         }},
        {"a calibration in use",
         [&] {
             Keep(offsets, 60);
             state.run.calibration = {1, 1, 1, 1, 1};
         }},
        {"not since a login", [&] { Keep(offsets, 60); }},
    };
    for (const Case& c : cases) {
        // Each case starts with no file, logged in, zero offsets in use and no messages, so one
        // case cannot affect the next.
        fs::remove("data/0/kalibrace.per");
        state.session.loggedIn = true;
        state.run.calibration = {};
        rec.service.shown.clear();
        c.prepare();
        const auto before = state.run.calibration;
        if (std::string_view(c.what) != "not since a login") {
            host->Page().OfferKeptCalibrationAtNextStart();
        }
        // A Yes is queued so that an offer made by mistake would change the calibration. It is
        // cleared after the start so an unused answer does not carry into the next case.
        rec.service.answers.push_back(MessageAnswer::Yes);
        StartRun();
        rec.service.answers.clear();
        EXPECT_EQ(rec.service.shown.size(), 0u) << c.what;
        EXPECT_EQ(state.run.calibration, before) << c.what;
    }
}

TEST_F(KeptCalibrationSettings, ADamagedFileIsReportedAndNothingApplied) {
    for (const std::string& damaged :
         {std::string("VKAL\x01\x00", 6), std::string(40, '\xFF'), std::string()}) {
        WriteWholeFile("data/0/kalibrace.per", damaged);
        rec.service.shown.clear();
        host->Page().OfferKeptCalibrationAtNextStart();
        StartRun();
        // Each damaged file gives exactly one message, the database access error, and the offsets
        // stay zero.
        ASSERT_EQ(rec.service.shown.size(), 1u);
        EXPECT_EQ(rec.service.shown[0].text, QStringLiteral("Chyba při přístupu do databáze."));
        EXPECT_EQ(state.run.calibration, (std::array<std::int32_t, 5>{}));
    }
}

} // namespace
