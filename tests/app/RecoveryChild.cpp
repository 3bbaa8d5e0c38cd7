// The program as the recovery tests run it in a child process, in a data
// folder that holds Anna (password "tajne") and her patient 801231/1234 and
// a chosen port. It logs Anna in, opens the patient and starts a run of the
// given seconds on a simulated probe whose readings count its readouts: A
// is the count's low byte, B its high byte, C to E are 7, 11 and 13. It
// prints "started" once the run has started and "ended" once it has ended,
// then waits for the signal that the test sends.
//
// Given "offer" instead of the seconds, it shows its messages as real boxes
// and only logs Anna in and opens the patient: every box is answered with
// its default button but the offer of a kept run, which stays on the screen
// unanswered once "offered" is printed.
#include "RecordingMessageService.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/QtMessageService.h"
#include "app/VaskolinApplication.h"
#include "doctors/DoctorDialog.h"
#include "measurement/MeasurementPage.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "platform/SimulatedProbe.h"
#include "platform/TerminationSignals.h"
#include "probe/ProbePort.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

template <class T> T& Control(QWidget& window, const char* page, const char* name) {
    return *window.findChild<QWidget*>(QString::fromLatin1(page))
                ->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    VaskolinApplication application(argc, argv);
    const bool offerOnly = argc > 1 && std::string_view(argv[1]) == "offer";
    // Every question is answered with its default button.
    RecordingMessageService recorded;
    QtMessageService onScreen;
    const ScopedMessageService messageScope(offerOnly ? static_cast<MessageService&>(onScreen)
                                                      : recorded);
    const int seconds = argc > 1 && !offerOnly ? std::atoi(argv[1]) : 6;
    QTimer answering;
    bool offered = false;
    QObject::connect(&answering, &QTimer::timeout, [&offered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->defaultButton() == nullptr) {
            return;
        }
        if (!box->text().startsWith(QStringLiteral("Nalezeno neuložené měření"))) {
            box->defaultButton()->click();
        } else if (!offered) {
            offered = true;
            Say("offered");
        }
    });
    if (offerOnly) {
        answering.start(10);
    }

    std::atomic<int> readouts{0};
    SimulatedProbe probe([&readouts] {
        const int count = readouts++;
        return ProbeValues{std::uint8_t(count), std::uint8_t(count >> 8), 7, 11, 13};
    });
    ProbePort port(probe);
    AppState state;
    MainWindow mainWindow(state);
    mainWindow.AttachDialogs(new AboutDialog(&mainWindow), new DoctorDialog(&mainWindow),
                             new SaveMeasurementDialog(&mainWindow),
                             new ProbeSettingsDialog(state.session, state.run, port, &mainWindow));
    mainWindow.Measurement().AttachProbe(port, true);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Requested, &mainWindow,
                     &MainWindow::CloseWithoutQuestions);
    QObject::connect(&mainWindow.Measurement(), &MeasurementPage::RunEnded, &mainWindow,
                     [] { Say("ended"); });
    mainWindow.show();

    QTimer::singleShot(0, &mainWindow, [&] {
        Control<QLineEdit>(mainWindow, "TabSheet1", "Edit1").setText(QStringLiteral("anna"));
        Control<QLineEdit>(mainWindow, "TabSheet1", "Edit2").setText(QStringLiteral("tajne"));
        Control<QPushButton>(mainWindow, "TabSheet1", "Button2").click();
        QTest::keyClicks(&Control<QLineEdit>(mainWindow, "TabSheet2", "MaskEdit1"),
                         QStringLiteral("8012311234"));
        if (offerOnly) {
            return;
        }
        state.session.doctor.timeAxisSeconds = seconds;
        Control<QPushButton>(mainWindow, "TabSheet3", "Button4").click();
        if (state.run.inProgress && state.session.patientLoaded) {
            Say("started");
        }
    });
    return QApplication::exec();
}
