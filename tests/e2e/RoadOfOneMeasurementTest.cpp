/*
 * Drives the whole program through its window the way a user would, from the first start to a
 * restart: it registers a doctor, logs in, registers a patient, calibrates the probe, records two
 * runs, compares them, zooms, prints, saves, deletes and logs out. Typed inputs are kept as
 * constants together with their stored Windows-1250 bytes, and the sample, record and notes files
 * are rebuilt from the same constants, so `ExpectDataFiles` can compare the stored files byte for
 * byte. The fixture holds the working directory, the message recorder and the scripted probe, and
 * each step relies on the state the earlier steps leave behind, so they must run in the order the
 * test lists. A `RunStart` taken around each "&Start" click is carried forward so that later steps
 * can accept either of the two possible stamps.
 */
#include "ActiveWindow.h"
#include "ExpectedFiles.h"
#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "RunningProgram.h"
#include "TempWorkDir.h"
#include "store/AuditLog.h"
#include "store/KeptCalibration.h"
#include "store/PasswordForm.h"
#include "widgets/PaintBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The doctor, as typed and as stored (Windows-1250).
const QString doctorLogin = QStringLiteral("dvorak");
const QString doctorPassword = QStringLiteral("Srdíčko7");
// These bytes, not the typed QString, go into `StoredPasswordForm` in `DoctorRecord`, so the
// expected password form is computed from the text as the store encodes it.
const std::string doctorPasswordBytes = "Srd\xED\xE8ko7";
const QString doctorFirstName = QStringLiteral("Jiří");
const std::string doctorFirstNameBytes = "Ji\xF8\xED";
const QString doctorSurname = QStringLiteral("Dvořák");
const std::string doctorSurnameBytes = "Dvo\xF8\xE1k";

// The patient: the birth number typed as ten digits, and the detail fields.
const char* const birthNumberDigits = "8055121234";
// `MaskEdit1` shows the ten typed digits in this dashed form. The same text is expected in the
// patient record and in the audit log's `patient=` field.
const std::string birthNumber = "805512-1234";
// The object name of a patient-page line edit, the text typed into it, and the bytes the patient
// record should hold for it.
struct PatientField {
    const char* control;
    QString typed;
    std::string stored;
};
// The order here is the typing order. `PatientRecordBytes` uses a different order (`Edit9` before
// `Edit8`), so it looks each field up by name instead of walking this list.
const std::vector<PatientField> patientFields = {
    {"Edit6", QStringLiteral("111"), "111"},
    {"Edit5", QStringLiteral("Ing."), "Ing."},
    {"Edit3", QStringLiteral("Žofie"),
     "\x8E"
     "ofie"},
    {"Edit4", QStringLiteral("Nováková"), "Nov\xE1kov\xE1"},
    {"Edit7", QStringLiteral("Údolní"),
     "\xDA"
     "doln\xED"},
    {"Edit8", QStringLiteral("53"), "53"},
    {"Edit9", QStringLiteral("Brno"), "Brno"},
    {"Edit10", QStringLiteral("60200"), "60200"},
};
// Linear search by control name. An unknown name throws, so the record is never built around an
// empty field that would compare equal to NUL padding.
std::string StoredField(const char* control) {
    for (const PatientField& field : patientFields) {
        if (std::string_view(field.control) == control) {
            return field.stored;
        }
    }
    // The exception leaves the test body, where gtest reports it as a failure.
    throw std::logic_error("no such patient field");
}

// Two lines typed below the notes boxes' first line "poznámky:", and the
// notes files they give: Windows-1250 with CR LF between the lines.
const std::array<QString, 2> patientNotesLines = {QStringLiteral("alergie na jód"),
                                                  QStringLiteral("kontrola za měsíc")};
// The literal is split after `\xF3` and `\xED` because a following `d` or `c` is a hex digit and
// would otherwise extend the escape sequence. There is no CR LF after the last line, which matches
// `TypeLines` pressing Return only between the two lines.
const std::string patientNotesFile = "pozn\xE1mky:\r\nalergie na j\xF3"
                                     "d\r\nkontrola za m\xECs\xED"
                                     "c";
const std::array<QString, 2> measurementNotesLines = {QStringLiteral("klidová křivka"),
                                                      QStringLiteral("bez obtíží")};
// The dialog shows LF between lines, while the file (`measurementNotesFile`) stores CR LF.
const QString measurementNotesShown = QStringLiteral("poznámky:\nklidová křivka\nbez obtíží");
const std::string measurementNotesFile =
    "pozn\xE1mky:\r\nklidov\xE1 k\xF8ivka\r\nbez obt\xED\x9E\xED";
// The notes file of a run saved without typing any notes: only the header line and its CR LF.
const std::string untouchedNotesFile = "pozn\xE1mky:\r\n";

// The probe at rest, and what a readout that the program must not use
// reads: the first of the two calibration readouts and the one a run
// takes before its first tick.
constexpr ProbeValues restingProbe{20, 30, 40, 50, 60};
// These values differ from `restingProbe` and from every run reading, so if the program used this
// readout it would show up in the offset labels or in the stored samples.
constexpr ProbeValues unusedReadout{1, 2, 3, 4, 5};

// The first run: a stepped channel, a sawtooth, a steady channel, and two
// that now and then read below their resting value (stored as 0).
ProbeValues FirstRunReading(int sample) {
    // Worked example for sample 12: A = 30 + 0·5 = 30, B = 30 + 84 % 120 = 114, C = 90, D = 10
    // (since 12/25 % 2 == 0), E = 36. After `Calibrated` this gives {10, 84, 50, 0, 0}; D and E
    // drop below rest and clamp to 0.
    return {std::uint8_t(30 + sample / 50 * 5), std::uint8_t(30 + sample * 7 % 120), 90,
            std::uint8_t(sample / 25 % 2 == 0 ? 10 : 255), std::uint8_t(sample * 3 % 256)};
}

// The second run: steady channels far from the first run's, channel A
// stepping up every half second.
ProbeValues SecondRunReading(int sample) {
    // At one sample per 10 ms tick, `sample / 50` steps every half second. For sample 12 the
    // calibrated values are {100, 150, 120, 200, 80}.
    return {std::uint8_t(120 + sample / 50 * 10), 180, 160, 250, 140};
}

using RunReadings = ProbeValues (*)(int sample);

// A reading minus the resting value; below zero it is 0.
std::array<int, 5> Calibrated(const ProbeValues& raw) {
    // Value-initialised, so every channel starts at 0 before the loop fills it.
    std::array<int, 5> values{};
    for (std::size_t channel = 0; channel < values.size(); ++channel) {
        // Subtraction is done in int, because uint8 arithmetic would wrap. For example, a D
        // reading of 10 against a rest of 50 gives -40, which is then clamped to 0.
        const int value = int(raw[channel]) - int(restingProbe[channel]);
        values[channel] = value < 0 ? 0 : value;
    }
    return values;
}

// The average of channels A and C, rounded up.
int AverageOfAAndC(const std::array<int, 5>& values) {
    // Adding 1 before the integer division rounds an odd sum up. For example (100 + 120 + 1) / 2 =
    // 110, while (3 + 4 + 1) / 2 = 4.
    return (values[0] + values[2] + 1) / 2;
}

// A run of a 2-second time axis: samples 0 to 200.
constexpr int samplesPerRun = 201;

// Each sample becomes six little-endian uint16 values: the five calibrated channels, then the
// sample's index. 201 samples give 2412 bytes. Readouts are offset the same way `RecordRun` feeds
// them, so sample k here is the k-th ticked readout.
std::string SampleFile(RunReadings readings) {
    RecordBytes file;
    for (int sample = 0; sample < samplesPerRun; ++sample) {
        // Values are clamped at 0 and at most 255 - 20, so the uint16 cast never wraps.
        for (const int value : Calibrated(readings(sample))) {
            file.UInt16(std::uint16_t(value));
        }
        file.UInt16(std::uint16_t(sample));
    }
    return file.Bytes();
}

// A doctor record made of fixed-width NUL-padded text fields totalling 84 bytes, followed by the
// 4-byte time axis. The time axis is a parameter because the main file and its twin hold different
// values (2 and 6).
std::string DoctorRecord(std::int32_t timeAxisSeconds) {
    // The form is computed from the login and the password bytes, so no precomputed value has to
    // be kept in step with them.
    const PasswordForm password = StoredPasswordForm("dvorak", doctorPasswordBytes);
    return RecordBytes()
        .Text("dvorak", 9)
        .Text(password.View(), 11)
        .Text(doctorFirstNameBytes, 21)
        .Text(doctorSurnameBytes, 31)
        .Text("0", 12)
        .Int32(timeAxisSeconds)
        .Bytes();
}

// Ten text fields, 150 bytes in total, written in the store's field order rather than the order
// they were typed.
std::string PatientRecordBytes() {
    return RecordBytes()
        .Text(birthNumber, 12)
        .Text(StoredField("Edit6"), 11)
        .Text(StoredField("Edit5"), 6)
        .Text(StoredField("Edit3"), 21)
        .Text(StoredField("Edit4"), 31)
        .Text(StoredField("Edit7"), 21)
        .Text(StoredField("Edit9"), 21)
        .Text(StoredField("Edit8"), 11)
        .Text(StoredField("Edit10"), 7)
        .Text("0", 9)
        .Bytes();
}

// 11 + 6 + 9 = 26 bytes per measurement record. That is why `ExpectDataFiles` skips 26 bytes of
// the twin to reach its second record.
std::string MeasurementRecordBytes(const Stamp& stamp, const std::string& fileNumber) {
    return RecordBytes().Text(stamp.date, 11).Text(stamp.time, 6).Text(fileNumber, 9).Bytes();
}

// `findChild` searches recursively by object name. A missing control throws with the name given,
// instead of returning a null reference.
template <class T> T& Child(QObject& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return *child;
}

// Clicks `button`, which opens a modal dialog of type Dialog, and takes the
// dialog through `steps` once it is shown; a dialog that the steps leave
// open is closed, so that the test goes on. False when no such dialog came.
template <class Dialog>
bool ClickIntoDialog(QAbstractButton& button, std::function<void(Dialog&)> steps) {
    // The watcher object and the `shown` counter live only for this call, so the hook set here is
    // tied to this one click.
    QObject watch;
    int shown = 0;
    WhenShown<Dialog>(
        watch,
        [steps](Dialog& dialog) {
            // An exception from `Child` or from the steps becomes a test failure here. The dialog
            // is then still checked and closed below instead of being left running.
            try {
                steps(dialog);
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
            // `done(Rejected)` ends the dialog's modal loop, so `click()` can return and the test
            // can go on after reporting the failure.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog.done(QDialog::Rejected);
            }
        },
        &shown);
    // When the button opens the dialog modally, this returns only after the dialog has closed, so
    // the handler above has already run.
    button.click();
    // The main window is active again once the dialog is gone, as the
    // window system makes it.
    EXPECT_TRUE(ShowActive(*button.window()));
    // Exactly one showing counts as success; zero, or the dialog appearing twice, gives false.
    return shown == 1;
}

// Return is pressed only between the lines. The notes therefore end without a line break, as the
// expected notes files do.
void TypeLines(QPlainTextEdit& notes, const std::array<QString, 2>& lines) {
    TypeText(notes, lines[0]);
    QTest::keyClick(&notes, Qt::Key_Return);
    TypeText(notes, lines[1]);
}

// Pixel colours the graph checks expect: dots of a run's channels, the second measurement's
// channel C, the first average, and the second average.
const QColor black(0, 0, 0);
const QColor navy(0, 0, 128);
const QColor red(255, 0, 0);
const QColor secondAverageColour(64, 128, 128);

// A single fixture instance runs every step in order. Its members keep the working directory, the
// recorded messages and the probe script alive across the restart.
class RoadOfOneMeasurement : public ::testing::Test {
protected:
    // Starts the program in the working directory and waits until its
    // window is active, as the user would find it.
    void StartProgram() {
        // The program is built on the fixture's probe, so the script set in later steps controls
        // every readout, including readouts taken after a restart.
        program = std::make_unique<RunningProgram>(probe);
        ASSERT_TRUE(ShowActive(program->mainWindow));
    }

    // The page is looked up first, so controls on different pages can share an object name such as
    // `Edit1` or `Memo1`.
    template <class T> T& Control(const char* page, const char* name) {
        return Child<T>(Child<QWidget>(program->mainWindow, page), name);
    }
    QString LabelText(const char* page, const char* name) {
        return Control<QLabel>(page, name).text();
    }

    // Clicks the tab's centre, so the page change goes through the tab bar as a user's would. Tab
    // indices do not follow the sheet numbers: index 4 opens `TabSheet6`.
    void ClickTab(int index) {
        QTabBar* bar = program->mainWindow.Pages().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // The object name of the page that is now shown.
    QString ActivePage() { return program->mainWindow.Pages().currentWidget()->objectName(); }
    // Empty when no widget of the application has the focus.
    QString FocusedControl() {
        const QWidget* focused = QApplication::focusWidget();
        return focused != nullptr ? focused->objectName() : QString();
    }

    // The control that takes the keys once the window system has given the
    // window back its focus (a busy machine does that late); when the focus
    // never arrives there, the control that has it.
    QString FocusSettledOn(const QString& expected) {
        // The wait's result is dropped. The caller compares the returned name itself, which gives
        // a readable failure.
        static_cast<void>(
            QTest::qWaitFor([&] { return FocusedControl() == expected; }, windowSystemPatience));
        return FocusedControl();
    }

    // The texts shown since the last look, which are then forgotten.
    std::vector<QString> TakeMessages() {
        // Clearing `shown` is what lets each step expect only its own messages.
        std::vector<QString> texts = rec.service.Texts();
        rec.service.shown.clear();
        return texts;
    }

    // One sampling tick: the next slot is read on time, and the window
    // takes the readout.
    void Tick() {
        // The program's clock is stepped, not the wall clock, so each call delivers exactly one
        // sampling tick however slow the machine is. `processEvents` lets the window handle it.
        program->readoutClock.Advance(10 * SteppedTickClock::millisecond);
        QCoreApplication::processEvents();
    }

    // The test's steps, in the order the test runs them.
    void FirstStartAsksForARegistration();
    void RegisterDoctor();
    void LogIn();
    void RegisterPatient();
    void SetUpProbe();
    RunStart RecordRun(RunReadings readings);
    void SaveFirstRunWithNotes(const RunStart& firstRun);
    void CompareWithTheStoredRunAndAverage(const RunStart& firstRun);
    void ZoomAndReadUnderThePointer();
    void PrintToPdf();
    void SaveSecondRunFromTheGraphPage();
    void DeleteSecondRunOnTheInfoPage(const RunStart& firstRun, const RunStart& secondRun);
    void LogOutDiscardingTheRun();
    void CloseWindow();
    void RestartOffersTheLastLogin();
    void ExpectDataFiles(const RunStart& firstRun, const RunStart& secondRun);
    void LogInAgainAndFindThePatient(const RunStart& firstRun);

    // Declared first, so it is built before the program and destroyed after it. The program
    // therefore never outlives its data directory.
    TempWorkDir workDir;
    MessageRecorder rec;
    // Returns scripted readouts by their index. `SetUpProbe` and `RecordRun` replace the script
    // before each phase.
    ProbeScript script;
    // The lambda reaches `script` through `this`. `script` is declared above, so it already exists
    // when the probe is built.
    SimulatedProbe probe{[this] { return script.Next(); }};
    // Declared last, so it is destroyed first. `CloseWindow` resets it early so the restart reads
    // everything back from the files.
    std::unique_ptr<RunningProgram> program;
};

void RoadOfOneMeasurement::FirstStartAsksForARegistration() {
    // A fresh working directory has no users, so starting the program shows exactly one message.
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Poprvé"));
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{QStringLiteral(
                  "První spuštění programu, zaregistrujte prosím nového uživatele.")});
    // Registration is the only way on from here, so the focus belongs on `Button9`, the button
    // `RegisterDoctor` clicks.
    EXPECT_EQ(FocusSettledOn(QStringLiteral("Button9")), QStringLiteral("Button9"));
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet1"));
}

void RoadOfOneMeasurement::RegisterDoctor() {
    const bool shown = ClickIntoDialog<DoctorDialog>(
        Control<QPushButton>("TabSheet1", "Button9"), [](DoctorDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Registrace"));
            QTest::keyClicks(&Child<QLineEdit>(dialog, "Edit1"), doctorLogin);
            TypeText(Child<QLineEdit>(dialog, "Edit2"), doctorPassword);
            TypeText(Child<QLineEdit>(dialog, "Edit3"), doctorPassword);
            TypeText(Child<QLineEdit>(dialog, "Edit4"), doctorFirstName);
            TypeText(Child<QLineEdit>(dialog, "Edit5"), doctorSurname);
            Child<QPushButton>(dialog, "Button1").click();
        });
    EXPECT_TRUE(shown);
    // Registering raises no message, so the dialog's fields were all accepted.
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

void RoadOfOneMeasurement::LogIn() {
    QTest::keyClicks(&Control<QLineEdit>("TabSheet1", "Edit1"), doctorLogin);
    QLineEdit& password = Control<QLineEdit>("TabSheet1", "Edit2");
    TypeText(password, doctorPassword);
    // Return in the password field logs in without a click on a login button.
    QTest::keyClick(&password, Qt::Key_Return);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet2"));
    EXPECT_EQ(FocusSettledOn(QStringLiteral("MaskEdit1")), QStringLiteral("MaskEdit1"));
    // After login `Button3` is enabled; `LogOutDiscardingTheRun` clicks it to log out.
    EXPECT_TRUE(Control<QPushButton>("TabSheet1", "Button3").isEnabled());
}

void RoadOfOneMeasurement::RegisterPatient() {
    // The queued Yes answers the "unknown patient, register?" question that typing the birth
    // number raises.
    rec.service.answers = {MessageAnswer::Yes};
    QTest::keyClicks(&Control<QLineEdit>("TabSheet2", "MaskEdit1"),
                     QString::fromLatin1(birthNumberDigits));
    // The question comes as soon as the tenth digit is typed, before any field is filled in.
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Neznámý pacient"));
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{QStringLiteral("Pacient není v evidenci - registrovat?")});
    EXPECT_EQ(Control<QLineEdit>("TabSheet2", "MaskEdit1").displayText().toStdString(),
              birthNumber);

    for (const PatientField& field : patientFields) {
        QLineEdit& edit = Control<QLineEdit>("TabSheet2", field.control);
        // Selecting everything first makes the typed text replace whatever the field holds.
        edit.selectAll();
        TypeText(edit, field.typed);
        EXPECT_EQ(edit.text(), field.typed) << field.control;
    }
    QPlainTextEdit& notes = Control<QPlainTextEdit>("TabSheet2", "Memo1");
    // Ctrl+End puts the cursor after the prefilled "poznámky:" line, so the typed lines follow it.
    // This is what `patientNotesFile` expects.
    QTest::keyClick(&notes, Qt::Key_End, Qt::ControlModifier);
    TypeLines(notes, patientNotesLines);

    Control<QPushButton>("TabSheet2", "Button13").click();
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    // After the patient is saved, `Button11` is enabled and the detail fields are locked.
    EXPECT_TRUE(Control<QPushButton>("TabSheet2", "Button11").isEnabled());
    EXPECT_FALSE(Control<QLineEdit>("TabSheet2", "Edit3").isEnabled());
}

void RoadOfOneMeasurement::SetUpProbe() {
    ClickTab(2);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    // This message appears only on the first visit to the probe page, before any calibration
    // exists.
    EXPECT_EQ(TakeMessages(), std::vector<QString>{QStringLiteral(
                                  "První spuštění programu, proveďte prosím nastavení sondy.")});
    EXPECT_EQ(FocusSettledOn(QStringLiteral("Button6")), QStringLiteral("Button6"));

    // Readout 0 returns `unusedReadout` and every later readout returns the rest values. The
    // offset labels checked below show which of the two readouts the program kept.
    script.Set([](int readout) { return readout == 0 ? unusedReadout : restingProbe; });
    const bool shown = ClickIntoDialog<ProbeSettingsDialog>(
        Control<QPushButton>("TabSheet3", "Button6"), [](ProbeSettingsDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nastavení sondy"));
            QComboBox& port = Child<QComboBox>(dialog, "ComboBox1");
            EXPECT_EQ(port.currentText(), QStringLiteral("žádný"));
            // One step down from "žádný" selects the first port, "COM1", which ends up in
            // `cfg.per` and in the kept calibration.
            QTest::keyClick(&port, Qt::Key_Down);
            EXPECT_EQ(port.currentText(), QStringLiteral("COM1"));
            QLineEdit& timeAxis = Child<QLineEdit>(dialog, "Edit2");
            // The default time axis is 6 s. The doctor record's twin still holds this 6, while the
            // main file gets the 2 typed here.
            EXPECT_EQ(timeAxis.text(), QStringLiteral("6"));
            timeAxis.selectAll();
            QTest::keyClicks(&timeAxis, QStringLiteral("2"));
            Child<QPushButton>(dialog, "Button2").click();
            Child<QPushButton>(dialog, "Button1").click();
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{QStringLiteral(
                                  "Uveďte sondu do klidového stavu a stiskněte tlačítko OK.")});
    // The calibration took exactly two readouts, and the labels below show the second one.
    EXPECT_EQ(script.Readouts(), 2);
    const char* offsetLabels[] = {"Label26", "Label27", "Label28", "Label29", "Label30"};
    const QString letters = QStringLiteral("ABCDE");
    for (int channel = 0; channel < 5; ++channel) {
        EXPECT_EQ(LabelText("TabSheet3", offsetLabels[channel]),
                  QStringLiteral("%1: %2").arg(letters[channel]).arg(int(restingProbe[channel])));
    }
}

// "&Start", then one tick after another until the run has filled its time
// axis and the button reads "&Start" again.
RunStart RoadOfOneMeasurement::RecordRun(RunReadings readings) {
    QCoreApplication::processEvents(); // ticks still queued from an earlier run
    // Readout 0 is the one taken before the first tick and returns `unusedReadout`. Readout k then
    // returns sample k - 1, so the first tick shows sample 0.
    script.Set(
        [readings](int readout) { return readout == 0 ? unusedReadout : readings(readout - 1); });
    QPushButton& start = Control<QPushButton>("TabSheet3", "Button4");
    const int beeps = rec.service.beeps;
    // `before` is read just before the click and `after` just after it, bracketing the moment the
    // program stamps the run.
    RunStart run{QDateTime::currentDateTime(), {}};
    start.click();
    run.after = QDateTime::currentDateTime();
    EXPECT_EQ(start.text(), QStringLiteral("S&top"));

    const char* valueLabels[] = {"Label3", "Label4", "Label5", "Label6", "Label7"};
    int ticks = 0;
    // Only the first two ticks are checked label by label: sample 0 with the time label "0", then
    // sample 1 with "10". The time label advances 10 per tick.
    for (; ticks < 2; ++ticks) {
        Tick();
        const std::array<int, 5> values = Calibrated(readings(ticks));
        for (int channel = 0; channel < 5; ++channel) {
            EXPECT_EQ(LabelText("TabSheet3", valueLabels[channel]),
                      QString::number(values[channel]));
        }
        EXPECT_EQ(LabelText("TabSheet3", "Label8"), QString::number(ticks * 10));
    }
    // The bound of ten full runs stops the loop if the button never returns to "&Start". The count
    // check below then fails.
    while (start.text() != QStringLiteral("&Start") && ticks < 10 * samplesPerRun) {
        Tick();
        ++ticks;
    }
    // 2 s at 10 ms per tick is 201 ticks, samples 0 to 200.
    EXPECT_EQ(ticks, samplesPerRun);
    // One readout for each tick, plus the one taken at "&Start" that the run must not use.
    EXPECT_EQ(script.Readouts(), 1 + samplesPerRun);
    // The end of the run beeps exactly once.
    EXPECT_EQ(rec.service.beeps, beeps + 1);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    for (const char* label : valueLabels) {
        // After the run the live value labels show "x" and the time label resets to "0".
        EXPECT_EQ(LabelText("TabSheet3", label), QStringLiteral("x"));
    }
    EXPECT_EQ(LabelText("TabSheet3", "Label8"), QStringLiteral("0"));
    // The finished run can be saved from the probe page (`Button16`) or from the graph page
    // (`Button5`).
    EXPECT_TRUE(Control<QPushButton>("TabSheet3", "Button16").isEnabled());
    EXPECT_TRUE(Control<QPushButton>("TabSheet4", "Button5").isEnabled());

    // All five channels are drawn as dots, one column per sample.
    const QImage live = Control<PaintBox>("TabSheet3", "PaintBox1").grab().toImage();
    // At 1:1, sample 12 lies in column 12 and a value v lies in row 255 - v. For the first run the
    // rows are 245, 171, 205 and 255, with D and E sharing row 255.
    constexpr int column = 12;
    for (const int value : Calibrated(readings(column))) {
        EXPECT_EQ(live.pixelColor(column, 255 - value), black) << value;
    }
    return run;
}

void RoadOfOneMeasurement::SaveFirstRunWithNotes(const RunStart& firstRun) {
    const bool shown = ClickIntoDialog<SaveMeasurementDialog>(
        Control<QPushButton>("TabSheet3", "Button16"), [](SaveMeasurementDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Měření"));
            QPlainTextEdit& notes = Child<QPlainTextEdit>(dialog, "Memo1");
            // The notes box starts with the header line only; the typed lines follow it.
            EXPECT_EQ(notes.toPlainText(), QStringLiteral("poznámky:\n"));
            TypeLines(notes, measurementNotesLines);
            Child<QPushButton>(dialog, "Button1").click();
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    // Once saved, the run can no longer be saved again from either page.
    EXPECT_FALSE(Control<QPushButton>("TabSheet3", "Button16").isEnabled());
    EXPECT_FALSE(Control<QPushButton>("TabSheet4", "Button5").isEnabled());
    QListWidget& list = Control<QListWidget>("TabSheet6", "ListBox1");
    ASSERT_EQ(list.count(), 1);
    // The list entry reads "date - time", and either stamp from the bracket is accepted.
    EXPECT_TRUE(firstRun.AllowsEntry(list.item(0)->text())) << list.item(0)->text().toStdString();
}

void RoadOfOneMeasurement::CompareWithTheStoredRunAndAverage(const RunStart& firstRun) {
    ClickTab(3);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet4"));
    QComboBox& first = Control<QComboBox>("TabSheet4", "ComboBox1");
    // The first graph shows the current run (here the second run). The second combo box holds
    // "žádné" plus the one stored run.
    EXPECT_EQ(first.currentText(), QStringLiteral("aktuální měření"));
    QComboBox& second = Control<QComboBox>("TabSheet4", "ComboBox2");
    ASSERT_EQ(second.count(), 2);
    EXPECT_EQ(second.currentText(), QStringLiteral("žádné"));
    EXPECT_TRUE(firstRun.AllowsEntry(second.itemText(1)));
    // The combo box takes the focus first so that the Down key reaches it and selects the stored
    // run.
    second.setFocus();
    QTest::keyClick(&second, Qt::Key_Down);
    EXPECT_EQ(second.currentIndex(), 1);
    // Both scroll bars run over sample indices 0 to 200.
    EXPECT_EQ(Control<QScrollBar>("TabSheet4", "ScrollBar1").maximum(), samplesPerRun - 1);
    EXPECT_EQ(Control<QScrollBar>("TabSheet4", "ScrollBar2").maximum(), samplesPerRun - 1);

    // Both averages shown, over channels A and C only.
    Control<QCheckBox>("TabSheet4", "CheckBox6").click();
    // Ticking `CheckBox6` enables the five boxes `CheckBox13` to `CheckBox17`.
    for (const char* box : {"CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17"}) {
        EXPECT_TRUE(Control<QCheckBox>("TabSheet4", box).isEnabled()) << box;
    }
    Control<QCheckBox>("TabSheet4", "CheckBox12").click();
    // Unticking these three leaves the other two ticked. The expected pixels below follow
    // `AverageOfAAndC`.
    for (const char* box : {"CheckBox14", "CheckBox16", "CheckBox17"}) {
        Control<QCheckBox>("TabSheet4", box).click();
        EXPECT_FALSE(Control<QCheckBox>("TabSheet4", box).isChecked()) << box;
    }
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});

    // At 1:1 a sample of time t lies in column t, a value v in row 255 - v.
    // The new run is the first measurement, on top; the stored one the second.
    constexpr int t = 12;
    // Worked values for t = 12: the new run gives {100, 150, 120, 200, 80} with average 110, and
    // the stored run gives {10, 84, 50, 0, 0} with average 30.
    const std::array<int, 5> newRun = Calibrated(SecondRunReading(t));
    const std::array<int, 5> storedRun = Calibrated(FirstRunReading(t));
    const QImage graph = Control<PaintBox>("TabSheet4", "PaintBox2").grab().toImage();
    // The expected rows are 255 - 110 = 145 (red), 155 (black), 225 and 205 (navy).
    EXPECT_EQ(graph.pixelColor(t, 255 - AverageOfAAndC(newRun)), red);
    EXPECT_EQ(graph.pixelColor(t, 255 - newRun[0]), black);
    EXPECT_EQ(graph.pixelColor(t, 255 - AverageOfAAndC(storedRun)), secondAverageColour);
    EXPECT_EQ(graph.pixelColor(t, 255 - storedRun[2]), navy);
}

void RoadOfOneMeasurement::ZoomAndReadUnderThePointer() {
    Control<QPushButton>("TabSheet4", "Button18").click();
    Control<QPushButton>("TabSheet4", "Button10").click();
    EXPECT_EQ(LabelText("TabSheet4", "Label39"), QStringLiteral("X: 2:1"));
    EXPECT_EQ(LabelText("TabSheet4", "Label40"), QStringLiteral("Y: 2:1"));
    EXPECT_EQ(LabelText("TabSheet4", "Label42"), QStringLiteral("3000"));
    QScrollBar& vertical = Control<QScrollBar>("TabSheet4", "ScrollBar3");
    // At 2:1 the vertical bar ranges over 0 to 127 and starts at 127. The value labels show the
    // visible range as 127 down to 0.
    EXPECT_EQ(vertical.maximum(), 127);
    EXPECT_EQ(vertical.value(), 127);
    EXPECT_EQ(LabelText("TabSheet4", "Label43"), QStringLiteral("127"));
    EXPECT_EQ(LabelText("TabSheet4", "Label44"), QStringLiteral("0"));

    // At 2:1 both ways, from value 0 upward: time t in column 2t, value v in
    // row 255 - 2v.
    constexpr int t = 12;
    PaintBox& display = Control<PaintBox>("TabSheet4", "PaintBox2");
    const QImage graph = display.grab().toImage();
    // For t = 12 the averages are 110 and 30, giving rows 255 - 220 = 35 and 255 - 60 = 195 in
    // column 24.
    const int newAverage = AverageOfAAndC(Calibrated(SecondRunReading(t)));
    const int storedAverage = AverageOfAAndC(Calibrated(FirstRunReading(t)));
    EXPECT_EQ(graph.pixelColor(2 * t, 255 - 2 * newAverage), red);
    EXPECT_EQ(graph.pixelColor(2 * t, 255 - 2 * storedAverage), secondAverageColour);

    // Column 100 at 2:1 is sample 50, which is 50 × 10 ms = 500 ms. Row 100 is (255 - 100) / 2 =
    // 77 after truncation.
    QTest::mouseMove(&display, QPoint(100, 100));
    EXPECT_EQ(LabelText("TabSheet4", "Label9"), QStringLiteral("500ms"));
    EXPECT_EQ(LabelText("TabSheet4", "Label10"), QStringLiteral("77"));
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

void RoadOfOneMeasurement::PrintToPdf() {
    // The PDF is written in the working directory, outside `data`, so the exact tree check in
    // `ExpectDataFiles` does not see it.
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("graf.pdf"));
    const bool shown = ClickIntoDialog<QPrintDialog>(
        Control<QPushButton>("TabSheet4", "Button7"), [pdf](QPrintDialog& dialog) {
            // The output file name is set on the dialog's `filename` line edit before it is
            // accepted.
            Child<QLineEdit>(dialog, "filename").setText(pdf);
            dialog.accept();
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{QStringLiteral(
                  "Chyba přístupu k tisku. Pravděpodobně není nainstalována tiskárna.")})
        << "without a printer, the printout to a file is preceded by the printer warning";
    const std::string printed = ReadWholeFile(pdf.toStdString());
    // `substr` returns a shorter string for a file under 4 bytes, so an empty or missing file
    // fails here without throwing.
    EXPECT_EQ(printed.substr(0, 4), "%PDF");
    // The job's title, as the PDF stores it (UTF-16 with a byte-order mark).
    std::string title = "/Title (\xFE\xFF";
    // In UTF-16 big-endian, each ASCII character is a zero byte followed by the character, after
    // the FE FF byte-order mark.
    for (const char c : std::string("Vaskolin")) {
        title += '\0';
        title += c;
    }
    EXPECT_NE(printed.find(title), std::string::npos);
}

void RoadOfOneMeasurement::SaveSecondRunFromTheGraphPage() {
    const bool shown = ClickIntoDialog<SaveMeasurementDialog>(
        Control<QPushButton>("TabSheet4", "Button5"),
        [](SaveMeasurementDialog& dialog) { Child<QPushButton>(dialog, "Button1").click(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    EXPECT_FALSE(Control<QPushButton>("TabSheet4", "Button5").isEnabled());
    // After saving, both combo boxes go back to their first entry. The second now lists "žádné"
    // and both stored runs.
    EXPECT_EQ(Control<QComboBox>("TabSheet4", "ComboBox1").currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("TabSheet4", "ComboBox2").currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("TabSheet4", "ComboBox2").count(), 3);
    // Its files go with its record when it is deleted: look at them now.
    ExpectSameBytes("1.mer", ReadWholeFile("data/0/0/1.mer"), SampleFile(SecondRunReading));
    ExpectSameBytes("1.mem", ReadWholeFile("data/0/0/1.mem"), untouchedNotesFile);
}

void RoadOfOneMeasurement::DeleteSecondRunOnTheInfoPage(const RunStart& firstRun,
                                                        const RunStart& secondRun) {
    ClickTab(4);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet6"));
    QListWidget& list = Control<QListWidget>("TabSheet6", "ListBox1");
    ASSERT_EQ(list.count(), 2);
    // The newest run is listed first and selected, so the labels below describe the second run.
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_TRUE(secondRun.AllowsEntry(list.item(0)->text()));
    EXPECT_TRUE(firstRun.AllowsEntry(list.item(1)->text()));
    const QString date = LabelText("TabSheet6", "Label18");
    EXPECT_TRUE(
        secondRun.Allows({date.toStdString(), LabelText("TabSheet6", "Label19").toStdString()}));
    EXPECT_EQ(LabelText("TabSheet6", "Label20"), QStringLiteral("Nováková"));
    EXPECT_EQ(LabelText("TabSheet6", "Label11"), QStringLiteral("Žofie"));
    EXPECT_EQ(Control<QPlainTextEdit>("TabSheet6", "Memo2").toPlainText(),
              QStringLiteral("poznámky:\n"));

    // The queued Yes confirms the deletion question.
    rec.service.answers = {MessageAnswer::Yes};
    Control<QPushButton>("TabSheet6", "Button20").click();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Mazání"));
    // The question defaults to No, so a dialog confirmed without a choice keeps the run.
    EXPECT_EQ(rec.service.shown[0].defaultAnswer, MessageAnswer::No);
    // The question quotes the date label read above.
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{QStringLiteral("Skutečně si přejete smazat měření ze dne ") +
                                   date + QStringLiteral(" ?")});

    // The first run is left, shown with its notes read back from the file.
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(firstRun.AllowsEntry(list.item(0)->text()));
    // Deleting moves the selection to the first run, whose notes are shown with LF although the
    // file stores CR LF.
    EXPECT_EQ(Control<QPlainTextEdit>("TabSheet6", "Memo2").toPlainText(), measurementNotesShown);
    // The deleted record was the current run's: it can be saved again.
    EXPECT_TRUE(Control<QPushButton>("TabSheet3", "Button16").isEnabled());
    EXPECT_TRUE(Control<QPushButton>("TabSheet4", "Button5").isEnabled());
}

void RoadOfOneMeasurement::LogOutDiscardingTheRun() {
    ClickTab(0);
    // No answers "save the run?", so the current (second) run, unsaved again since the deletion,
    // is dropped at logout.
    rec.service.answers = {MessageAnswer::No};
    Control<QPushButton>("TabSheet1", "Button3").click();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Měření"));
    // The save question offers Yes, No and Cancel.
    EXPECT_EQ(rec.service.shown[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{QStringLiteral("Přejete si uložit provedené měření?")});
    QLineEdit& login = Control<QLineEdit>("TabSheet1", "Edit1");
    EXPECT_TRUE(login.isEnabled());
    EXPECT_TRUE(login.text().isEmpty());
    EXPECT_TRUE(Control<QPushButton>("TabSheet1", "Button2").isEnabled());
    EXPECT_FALSE(Control<QPushButton>("TabSheet1", "Button3").isEnabled());
    // Logging out empties the run list.
    EXPECT_EQ(Control<QListWidget>("TabSheet6", "ListBox1").count(), 0);
}

void RoadOfOneMeasurement::CloseWindow() {
    // `close()` returns true, so the window accepted closing without asking anything.
    EXPECT_TRUE(program->mainWindow.close());
    EXPECT_FALSE(program->mainWindow.isVisible());
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    // Destroying the program here makes the restart build a new one that can only know what the
    // files hold.
    program.reset();
}

void RoadOfOneMeasurement::RestartOffersTheLastLogin() {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    // The login field is filled from `last.per`, and the focus waits in the password field.
    EXPECT_EQ(Control<QLineEdit>("TabSheet1", "Edit1").text(), doctorLogin);
    EXPECT_EQ(FocusSettledOn(QStringLiteral("Edit2")), QStringLiteral("Edit2"));
    // The port name is read back from `cfg.per`.
    EXPECT_EQ(program->state.run.portName.View(), "COM1");
}

// The stored password form lets the doctor in again, and the patient's
// record and stored measurement are found.
void RoadOfOneMeasurement::LogInAgainAndFindThePatient(const RunStart& firstRun) {
    // Only the password is typed; the login prefilled at restart is used as it is.
    QLineEdit& password = Control<QLineEdit>("TabSheet1", "Edit2");
    TypeText(password, doctorPassword);
    QTest::keyClick(&password, Qt::Key_Return);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    ASSERT_EQ(ActivePage(), QStringLiteral("TabSheet2"));

    QTest::keyClicks(&Control<QLineEdit>("TabSheet2", "MaskEdit1"),
                     QString::fromLatin1(birthNumberDigits));
    // The typed birth number finds the stored patient, and the question names them by surname and
    // first name.
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{QStringLiteral("Nalezen pacient Nováková Žofie - souhlasí?")});
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    for (const PatientField& field : patientFields) {
        EXPECT_EQ(Control<QLineEdit>("TabSheet2", field.control).text(), field.typed)
            << field.control;
    }
    // The patient's notes come back from `0.mem` with LF in place of the stored CR LF.
    EXPECT_EQ(Control<QPlainTextEdit>("TabSheet2", "Memo1").toPlainText(),
              QStringLiteral("poznámky:\n") + patientNotesLines[0] + QLatin1Char('\n') +
                  patientNotesLines[1]);
    QListWidget& list = Control<QListWidget>("TabSheet6", "ListBox1");
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(firstRun.AllowsEntry(list.item(0)->text()));
}

void RoadOfOneMeasurement::ExpectDataFiles(const RunStart& firstRun, const RunStart& secondRun) {
    // The index now holds only the first run's record, so its start is read from the record's
    // first 17 bytes.
    const Stamp first = firstRun.StampIn(ReadWholeFile("data/0/0/mer.per"));
    const std::string twin = ReadWholeFile("data/0/0/merzal.per");
    // The twin's second record starts after the first record's 26 bytes. A twin shorter than that
    // gives an empty view and falls back to the earlier stamp, so the byte comparison shows the
    // difference.
    const Stamp second = secondRun.StampIn(twin.size() > 26 ? twin.substr(26) : std::string());
    const std::map<std::string, std::string> files = {
        // The time axis of 2 s was stored by the probe settings; the twin
        // holds the record as registered, before that.
        {"data/drs.per", DoctorRecord(2)},
        {"data/drszal.per", DoctorRecord(6)},
        {"data/last.per", "dvorak"},
        {"data/cfg.per", "COM1"},
        {"data/0/pac.per", PatientRecordBytes()},
        {"data/0/paczal.per", ""},
        {"data/0/0.mem", patientNotesFile},
        // The second run's record was deleted; the twin holds the index
        // as it was before.
        {"data/0/0/mer.per", MeasurementRecordBytes(first, "0")},
        {"data/0/0/merzal.per",
         MeasurementRecordBytes(first, "0") + MeasurementRecordBytes(second, "1")},
        {"data/0/0/0.mer", SampleFile(FirstRunReading)},
        {"data/0/0/0.mem", measurementNotesFile},
    };
    // The store's lock file holds no data, and the backup reminder only the
    // moment of the first start: only their names are checked. The audit
    // log's entries are checked without their times.
    std::set<std::string> tree = {"data/0/", "data/0/0/", "data/store.lock", "data/pripominka.per",
                                  "data/audit.log"};
    std::vector<std::string> logged;
    // An unreadable log gives an empty list, and the comparison then reports every expected entry
    // as missing.
    for (const AuditEntry& entry : AuditLog().Read().value_or(std::vector<AuditEntry>{})) {
        const QString line = entry.Line();
        // Each line's text up to and including its first tab is dropped. If a line has no tab,
        // `indexOf` gives -1 and `mid(0)` keeps the whole line.
        logged.push_back(line.mid(line.indexOf(QLatin1Char('\t')) + 1).toStdString());
    }
    // The patient part shared by the patient and measurement entries.
    const std::string patient = "doctor=dvorak\tpatient=805512-1234";
    // The expected list has a single login entry. That is why the second login in
    // `LogInAgainAndFindThePatient` runs only after this check.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "dvorak\tdoctor-registered\tdoctor=dvorak",
                          "dvorak\tlogin",
                          "dvorak\tpatient-registered\t" + patient,
                          "dvorak\tmeasurement-stored\t" + patient + "\tmeasurement=0",
                          "dvorak\tmeasurement-stored\t" + patient + "\tmeasurement=1",
                          "dvorak\tmeasurement-deleted\t" + patient + "\tmeasurement=1",
                      }));
    for (const auto& [path, bytes] : files) {
        tree.insert(path);
    }
    // The doctor's calibration is kept with the moment it was taken.
    tree.insert("data/0/kalibrace.per");
    // Only the directory is set, because the calibration is read from that doctor directory
    // (`data/0`).
    UserRecord doctor;
    doctor.directory.Set("0");
    const auto kept = KeptCalibration::Read(doctor);
    // Both the read and the presence of a kept calibration must succeed before the values are
    // dereferenced below.
    ASSERT_TRUE(kept.HasValue() && kept.Value().has_value());
    for (std::size_t channel = 0; channel < 5; ++channel) {
        // The kept offsets are the second calibration readout, not `unusedReadout`.
        EXPECT_EQ(kept.Value()->offsets[channel], int(restingProbe[channel])) << channel;
    }
    EXPECT_EQ(kept.Value()->portName, "COM1");
    // `secsTo` is positive when now is later. The calibration must have been taken within the last
    // ten minutes, which is about this run of the test.
    EXPECT_LE(kept.Value()->takenAt.secsTo(QDateTime::currentDateTimeUtc()), 10 * 60);
    // An exact set comparison, so any missing file, extra file or leftover directory under `data`
    // fails.
    EXPECT_EQ(TreeUnder("data"), tree);
    for (const auto& [path, bytes] : files) {
        ExpectSameBytes(path, ReadWholeFile(path), bytes);
    }
    // Personal health data: readable by the owner only.
    for (const std::string& path : TreeUnder("data")) {
        // Masking with `perms::all` drops set-id and sticky bits. Directories, marked by the
        // trailing slash from `TreeUnder`, must be 0700 and files 0600.
        const fs::perms permissions = fs::status(path).permissions() & fs::perms::all;
        EXPECT_EQ(permissions, path.back() == '/' ? fs::perms::owner_all
                                                  : fs::perms::owner_read | fs::perms::owner_write)
            << path;
    }
}

// Each step is wrapped so that a fatal assertion inside it ends the whole road, since every later
// step depends on its result.
TEST_F(RoadOfOneMeasurement, FromTheFirstStartToARestartWithEveryStoredByteChecked) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(FirstStartAsksForARegistration());
    ASSERT_NO_FATAL_FAILURE(RegisterDoctor());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(RegisterPatient());
    ASSERT_NO_FATAL_FAILURE(SetUpProbe());
    // Returns the bracket around the run's start, which later steps use to check stamps.
    const RunStart firstRun = RecordRun(FirstRunReading);
    ASSERT_NO_FATAL_FAILURE(SaveFirstRunWithNotes(firstRun));
    const RunStart secondRun = RecordRun(SecondRunReading);
    ASSERT_NO_FATAL_FAILURE(CompareWithTheStoredRunAndAverage(firstRun));
    ASSERT_NO_FATAL_FAILURE(ZoomAndReadUnderThePointer());
    ASSERT_NO_FATAL_FAILURE(PrintToPdf());
    ASSERT_NO_FATAL_FAILURE(SaveSecondRunFromTheGraphPage());
    ASSERT_NO_FATAL_FAILURE(DeleteSecondRunOnTheInfoPage(firstRun, secondRun));
    ASSERT_NO_FATAL_FAILURE(LogOutDiscardingTheRun());
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(RestartOffersTheLastLogin());
    // The files are checked before the second login, which would add another login entry to the
    // audit log.
    ASSERT_NO_FATAL_FAILURE(ExpectDataFiles(firstRun, secondRun));
    // The last step needs no wrapper because nothing follows it.
    LogInAgainAndFindThePatient(firstRun);
}

} // namespace
