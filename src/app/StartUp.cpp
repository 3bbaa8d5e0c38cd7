#include "StartUp.h"

#include "QtMessageService.h"
#include "VaskolinApplication.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "doctors/DoctorDialog.h"
#include "maintenance/RestoreSwap.h"
#include "measurement/MeasurementPage.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "platform/DemoPressureCurves.h"
#include "platform/SimulatedProbe.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/TtyModemLines.h"
#include "platform/UserFolders.h"
#include "probe/ProbePort.h"
#include "widgets/CzechLanguage.h"

#include <QFile>
#include <QFont>
#include <QIcon>
#include <QMessageBox>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

namespace {

// "--help" and "--version" are answered on standard output before anything
// needs a display, so that they work in a terminal without one. Qt reads
// its own options (-platform, -display...) after them.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, ProbeKind probe) {
    const char* name = probe == ProbeKind::Simulated ? "vaskolin-demo" : "vaskolin";
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << name << " (Vaskolin) " VASKOLIN_VERSION "\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "Použití: " << name << " [--help | --version]\n\n"
                      << (probe == ProbeKind::Simulated
                              ? "Program Vaskolin se simulovanou sondou a ukázkovými křivkami\n"
                                "místo sondy na sériovém portu.\n"
                              : "Záznam, porovnání a tisk tlakových křivek ze sondy na sériovém\n"
                                "portu COM1 až COM4 (/dev/ttyS0 až /dev/ttyS3).\n")
                      << "\n  --help      vypíše tuto nápovědu\n"
                         "  --version   vypíše verzi programu\n"
                         "\nData jsou ve složce data v $VASKOLIN_HOME, jinak\n"
                         "v $XDG_DATA_HOME/vaskolin (~/.local/share/vaskolin). Pro každého\n"
                         "uživatele běží program jen jednou; další spuštění přenese okno\n"
                         "běžícího programu do popředí. Data bez okna: vaskolin-admin(1).\n";
            return 0;
        }
    }
    return std::nullopt;
}

// The forms are laid out in fixed pixels for a small 11-pixel sans-serif
// font; a larger system font would not fit their controls.
void UseFormFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    QApplication::setFont(font);
}

// The probe's lines: the serial port's, or the simulated probe's with
// demonstration curves on every port name.
std::unique_ptr<ModemLines> MakeProbeLines(ProbeKind probe) {
    if (probe == ProbeKind::Simulated) {
        return std::make_unique<SimulatedProbe>(
            [curves = DemoPressureCurves()]() mutable { return curves.Now(); });
    }
    return std::make_unique<TtyModemLines>();
}

// The program keeps its data/ folder in its home, which it makes its working
// directory, wherever it was started from.
bool EnterProgramHome() {
    const auto home = UserFolders::ProgramHome();
    if (home && UserFolders::EnterFolder(*home)) {
        return true;
    }
    const QString shown = home ? QFile::decodeName(QByteArray::fromStdString(*home))
                               : QStringLiteral("VASKOLIN_HOME");
    QMessageBox::critical(nullptr, QStringLiteral("Vaskolin"),
                          QStringLiteral("Složku s daty programu nelze vytvořit: %1").arg(shown));
    return false;
}

// A restore stopped while it swapped folders is finished before the data
// are read; while a restore is at work, the program does not start on the
// folder.
bool FinishRestoreOfDataFolder() {
    const MaintenanceOutcome left = FinishInterruptedRestore();
    if (!left.done) {
        QMessageBox::critical(nullptr, QStringLiteral("Vaskolin"), left.Text());
        return false;
    }
    if (!left.Text().isEmpty()) {
        QMessageBox::information(nullptr, QStringLiteral("Vaskolin"), left.Text());
    }
    return true;
}

int RunMainWindow(SingleInstance& instance, ProbePort& port, ProbeKind probe) {
    AppState state;
    MainWindow mainWindow(state);
    auto* aboutDialog = new AboutDialog(&mainWindow);
    auto* doctorDialog = new DoctorDialog(&mainWindow);
    auto* saveDialog = new SaveMeasurementDialog(&mainWindow);
    auto* probeSettings = new ProbeSettingsDialog(state.session, state.run, port, &mainWindow);
    mainWindow.AttachDialogs(aboutDialog, doctorDialog, saveDialog, probeSettings);
    mainWindow.Measurement().AttachProbe(port, probe == ProbeKind::Simulated);
    QObject::connect(&instance, &SingleInstance::ActivationRequested, &mainWindow,
                     &MainWindow::RestoreAndRaise);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Requested, &mainWindow,
                     &MainWindow::CloseWithoutQuestions);
    mainWindow.show();
    return QApplication::exec();
}

// The icon of every window, at each size the desktop may ask for.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/cz.vaskolin.Vaskolin-%1.png").arg(size));
    }
    return icon;
}

} // namespace

int RunVaskolin(int argc, char** argv, ProbeKind probe) {
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv, probe)) {
        return *answered;
    }
    VaskolinApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaskolin"));
    QApplication::setWindowIcon(ProgramIcon());
    // Ties the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(probe == ProbeKind::Simulated
                                            ? QStringLiteral("cz.vaskolin.VaskolinDemo")
                                            : QStringLiteral("cz.vaskolin.Vaskolin"));
    QtMessageService messages;
    ScopedMessageService messageScope(messages);

    const QString socketName = SingleInstance::SocketName();
    if (SingleInstance::ActivateRunningCopy(socketName)) {
        messages.Beep();
        return 0;
    }
    SingleInstance instance;
    instance.Listen(socketName);
    UseCzechLanguage(application);
    UseFormFont();
    if (!EnterProgramHome() || !FinishRestoreOfDataFolder()) {
        return 1;
    }

    const std::unique_ptr<ModemLines> probeLines = MakeProbeLines(probe);
    ProbePort port(*probeLines);
    try {
        RunMainWindow(instance, port, probe);
    } catch (const std::exception& exception) {
        QMessageBox::critical(nullptr, QStringLiteral("Vaskolin"),
                              QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Vaskolin"), QString());
    }
    return 0;
}
