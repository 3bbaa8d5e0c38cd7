/*
 * Tests how the window reacts to termination signals. The fixture connects
 * TerminationSignals::Requested to CloseWithoutQuestions and stores a doctor record with time axis
 * 6. It logs that doctor in, holding 42 in the session. The tests raise SIGTERM, SIGINT or SIGHUP
 * in this process. The window must close without any message, even with an unsaved run or an open
 * dialog, and the session's time axis must be written to data/drs.per. The last test terminates
 * the real program while it waits at its first start.
 */
#include "MainWindowFixture.h"

#include "StoreChecks.h"
#include "measurement/MeasurementPage.h"
#include "platform/TerminationSignals.h"
#include "store/UsersFile.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>

namespace {

// The window is closed as the system's request makes it close.
class SystemsRequestToEnd : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        QObject::connect(&termination, &TerminationSignals::Requested, mainWindow.get(),
                         &MainWindow::CloseWithoutQuestions);
        UserRecord doctor;
        doctor.login.Set("novak");
        doctor.timeAxisSeconds = 6;
        // The stored value 6 lets StoredTimeAxis tell a write-back, 42 or 40 plus the signal, from
        // an untouched file.
        EXPECT_TRUE(Succeeded(SaveUser(doctor)));
        state.session.loggedIn = true;
        state.session.doctor = doctor;
        state.session.doctor.directory.Set("0");
        state.session.doctor.timeAxisSeconds = 42;
    }

    // Sends the signal and lets the event loop take the request.
    void Send(int signal) {
        // The signal reaches the window through the event loop, so the loop is pumped for up to 10
        // s until the window is hidden.
        ASSERT_EQ(::raise(signal), 0);
        QElapsedTimer waited;
        waited.start();
        while (mainWindow->isVisible() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    // A file of the wrong size yields 0, which no expectation accepts.
    static int StoredTimeAxis() {
        const std::string bytes = ReadWholeFile("data/drs.per");
        UserRecord::Bytes raw{};
        if (bytes.size() != raw.size()) {
            return 0;
        }
        std::copy_n(bytes.begin(), raw.size(), raw.begin());
        return UserRecord::FromBytes(raw).timeAxisSeconds;
    }

    TerminationSignals termination;
};

TEST_F(SystemsRequestToEnd, EachSignalClosesWithoutAQuestionAndWritesTheDoctorBack) {
    // Adding the signal number gives each pass its own expected value, e.g. 55 for SIGTERM, which
    // is 15 on Linux.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        state.session.doctor.timeAxisSeconds = 40 + signal;
        // Each pass leaves a loaded patient and an unsaved curve, yet no message may appear.
        state.session.patientLoaded = true;
        state.run.curve = std::make_unique<PressureCurve>();
        state.run.saved = false;
        ShowAndActivate();
        Send(signal);
        EXPECT_FALSE(mainWindow->isVisible());
        EXPECT_TRUE(rec.service.shown.empty());
        EXPECT_EQ(StoredTimeAxis(), 40 + signal);
    }
}

TEST_F(SystemsRequestToEnd, ARunInProgressEndsAndAnOpenDialogIsLeftUnanswered) {
    // The probe and the stored port name COM1 let Button4 start a run.
    mainWindow->Measurement().AttachProbe(port, true);
    WriteWholeFile("data/cfg.per", "COM1");
    state.run.portName.Set("COM1");
    ShowAndActivate();
    mainWindow->Pages().setCurrentWidget(&mainWindow->Measurement());
    Find<QPushButton>("Button4")->click();
    ASSERT_TRUE(state.run.inProgress);

    QDialog dialog(mainWindow.get());
    // SIGTERM arrives 100 ms into the modal dialog's own loop. Closing must end exec with Rejected
    // and stop the run. The curve stays unsaved, and 42 is still written back.
    QTimer::singleShot(100, [] { ::raise(SIGTERM); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_FALSE(state.run.inProgress);
    EXPECT_FALSE(mainWindow->Measurement().Run().IsRunning());
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_FALSE(state.run.saved);
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(StoredTimeAxis(), 42);
}

// The program itself, with a question of its first start open: it ends with
// exit code 0 at SIGTERM.
TEST(SystemsRequestToEndTheProgram, EndsItWithExitCodeZero) {
    QTemporaryDir workDir;
    QTemporaryDir socketDir;
    QProcess program;
    program.setWorkingDirectory(workDir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A socket of its own, so that no other copy of the program takes it.
    environment.insert(QStringLiteral("TMPDIR"), socketDir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), socketDir.path());
    // VASKOLIN_HOME keeps the program's files inside the temporary work directory.
    environment.insert(QStringLiteral("VASKOLIN_HOME"), workDir.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VASKOLIN_PROGRAM), {});
    QElapsedTimer waited;
    waited.start();
    // The data directory appearing shows start-up got that far. The extra 300 ms give it time to
    // settle.
    while (!QDir(workDir.path()).exists(QStringLiteral("data")) && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_TRUE(QDir(workDir.path()).exists(QStringLiteral("data")));
    QTest::qWait(300);
    // On Unix terminate sends SIGTERM. NormalExit with code 0 shows the program handled it and was
    // not killed by it.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
