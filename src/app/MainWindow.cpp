/*
 * Holds the program's one window: a tab widget with the login, patients, measurement, graph and
 * info pages. All pages are built over the shared AppState and wired together by signals. Page
 * changes are checked twice, by PageChangeGuard before a user's change and by CurrentPageChanged
 * after it. ShowPage moves pages from code with changingByProgram set, so both checks are skipped.
 * Closing asks MayClose unless CloseWithoutQuestions has set its flag. Reading the data folder
 * waits for the first show, and exceptions escaping handlers go to HandleApplicationException.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/DialogKeeper.h"
#include "app/HelpKey.h"
#include "app/PageChangeGuard.h"
#include "app/PatientClosing.h"
#include "app/RecoveredRunOffer.h"
#include "datamanagement/DataManagementDialog.h"
#include "doctors/DoctorDialog.h"
#include "doctors/LoginPage.h"
#include "doctors/PatientPage.h"
#include "graph/GraphPage.h"
#include "graph/GraphPrinter.h"
#include "graph/StoredMeasurementLoader.h"
#include "measurement/InfoPage.h"
#include "measurement/MeasurementPage.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/SaveMeasurement.h"
#include "model/AppState.h"
#include "model/Exceptions.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "platform/FileSystem.h"
#include "platform/LeftoverTemporaries.h"
#include "store/DataPaths.h"
#include "store/FilePrimitives.h"
#include "store/MeasurementStore.h"
#include "store/NotesFile.h"
#include "store/PortSetting.h"
#include "store/UsersFile.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {
// This is the fixed client size; the tab widget fills it exactly.
constexpr int clientWidth = 642;
constexpr int clientHeight = 468;
} // namespace

MainWindow::MainWindow(AppState& appState, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      state(appState), pages(new QTabWidget(this)) {
    SetObjectNames({{this, "Form1"}, {pages, "PageControl1"}});
    setWindowTitle(QStringLiteral("Vaskolin"));
    setFixedSize(clientWidth, clientHeight);
    pages->setGeometry(0, 0, clientWidth, clientHeight);

    // 1. Exceptions that escape an event handler come to this window.
    SetEscapedExceptionHandler([this](QObject* sender, const std::exception* exception) {
        HandleApplicationException(sender, exception);
    });
    SetMainWindowCloseRequest([this] { close(); });
    // The keeper and the help key are children of the window, so they are deleted with it; no
    // member holds them.
    new DialogKeeper(*this);
    new HelpKey(*this, [this] { return pages->currentWidget(); });

    // 2. The display images, the size of the displays.
    liveBitmap = MakeDisplayImage();
    graphBitmap = MakeDisplayImage();
    CreatePages();
    ConnectPages();

    // 3. Both displays start empty with their grid.
    ClearDisplay(measurementPage->LiveDisplay());
    ClearDisplay(graphPage->Display());

    // 4. The login page, with the login name ready for typing.
    ShowPage(loginPage);
    // The guard's callback runs MayLeaveActivePage under RunGuarded; an exception inside leaves
    // allowed false, so the answer is no.
    new PageChangeGuard(*pages, [this] {
        bool allowed = false;
        RunGuarded(pages, [&] { allowed = MayLeaveActivePage(); });
        return allowed;
    });
    // This is connected after the first ShowPage, so the login page is not checked on the way in.
    connect(pages, &QTabWidget::currentChanged, this, &MainWindow::CurrentPageChanged);
    loginPage->FocusLogin();

    // 5. The start values of the session and the run.
    state.SetStartValues();

    // 6. The graph view as its "&Reset" button leaves it: 1:1, scroll bars
    // at 0, readouts cleared, redrawn.
    graphPage->ResetView();
}

void MainWindow::CreatePages() {
    // Every page shares the same session and run of state, so a change made on one page is seen by
    // the others.
    loginPage = new LoginPage(state.session, state.run, pages);
    patientPage = new PatientPage(state.session, state.run, pages);
    measurementPage = new MeasurementPage(state.session, state.run, liveBitmap, pages);
    graphPage = new GraphPage(state.view, state.run, state.session, graphBitmap, pages);
    infoPage = new InfoPage(state.session, state.run, pages);
    pages->addTab(loginPage, QStringLiteral("Při&hlášení"));
    pages->addTab(patientPage, QStringLiteral("&Pacienti"));
    pages->addTab(measurementPage, QStringLiteral("&Měření"));
    pages->addTab(graphPage, QStringLiteral("&Graf"));
    pages->addTab(infoPage, QStringLiteral("&Info o měření"));
}

void MainWindow::ConnectPages() {
    connect(loginPage, &LoginPage::AboutRequested, this, &MainWindow::ShowAboutDialog);
    connect(loginPage, &LoginPage::DataManagementRequested, this,
            &MainWindow::ShowDataManagementDialog);
    // Back on the login page, which tells of the last backup.
    connect(loginPage, &LoginPage::LoggedOut, this, [this] {
        loginPage->ShowLastBackup(backupReminder.LastBackupLine());
        backupReminder.RemindIfDue();
    });
    connect(loginPage, &LoginPage::LoggedIn, measurementPage,
            &MeasurementPage::OfferKeptCalibrationAtNextStart);
    // The patients page takes over after a login; with no patient chosen
    // the measurement lists start empty.
    connect(loginPage, &LoginPage::LoggedIn, this, [this] {
        infoPage->FillMeasurementLists();
        graphPage->LoadDoctorColours();
        graphPage->LoadDoctorPrintOptions();
        ShowPage(patientPage);
        patientPage->LoggedIn();
        // A non-empty notice about unsaved runs is shown once, right after the login.
        if (const QString notice = UnsavedRunsNotice(state.session); !notice.isEmpty()) {
            ShowInformation(notice, QStringLiteral("Měření"));
        }
        // Recovery is offered here after a login, as it is at start-up and after a patient is
        // confirmed.
        RecoverInterruptedRun();
    });
    // Both pages close the patient through the same ClosePatient, so its questions are asked the
    // same way.
    loginPage->SetClosePatient([this] { return ClosePatient(); });
    patientPage->SetClosePatient([this] { return ClosePatient(); });
    connect(patientPage, &PatientPage::MeasurementListsChanged, infoPage,
            &InfoPage::FillMeasurementLists);
    connect(patientPage, &PatientPage::SaveMeasurementButtonsEnabled, measurementPage,
            &MeasurementPage::SetSaveButtonsEnabled);
    connect(loginPage, &LoginPage::LoggedOut, patientPage, &PatientPage::LoggedOut);
    connect(patientPage, &PatientPage::PatientConfirmed, this, [this] {
        ShowPage(measurementPage);
        ActivePageChanged();
        RecoverInterruptedRun();
    });
    connect(measurementPage, &MeasurementPage::RunEnded, graphPage, &GraphPage::TakeNewRun);
    connect(measurementPage, &MeasurementPage::SaveButtonsEnabled, graphPage,
            &GraphPage::SetSaveButtonEnabled);
    // Stored measurements: the info page lists them and fills the graph
    // page's lists; both save buttons store the current run.
    connect(infoPage, &InfoPage::MeasurementListsFilled, graphPage,
            &GraphPage::FillMeasurementLists);
    connect(infoPage, &InfoPage::MeasurementListsReset, graphPage,
            &GraphPage::ResetMeasurementLists);
    // When the info page reports the current run as unsaved, both save buttons come back on.
    connect(infoPage, &InfoPage::CurrentRunUnsaved, measurementPage,
            [this] { measurementPage->SetSaveButtonsEnabled(true); });
    graphPage->SetMeasurementLoader(StoredMeasurementLoader(state.session, state.run));
    graphPage->SetNotesLoader([this](std::optional<int> position) {
        const MeasurementStore store(state.session, state.run);
        // Without a position: the record the current run was stored as.
        MeasurementRecord stored;
        stored.fileNumber = state.run.storedAsNumber;
        // With a position, the record is read from the store; without one, a record carrying only
        // the current run's stored number is used.
        const Result<MeasurementRecord> record =
            position ? store.ReadRecord(*position) : Result<MeasurementRecord>(stored);
        // Failures are reported at each step, and any missing value gives empty notes rather than
        // an error.
        ReportFailures(record.Failures());
        if (!record.HasValue()) {
            return QString();
        }
        const Result<std::string> stem = store.FileStem(record.Value());
        ReportFailures(stem.Failures());
        // The notes are read from the stem plus ".mem"; a file that cannot be read gives an empty
        // text.
        return stem.HasValue() ? ReadNotesFile(stem.Value() + ".mem").value_or(QString())
                               : QString();
    });
    graphPage->SetRecordLoader([this](int position) -> std::optional<MeasurementRecord> {
        const Result<MeasurementRecord> record =
            MeasurementStore(state.session, state.run).ReadRecord(position);
        ReportFailures(record.Failures());
        if (!record.HasValue()) {
            return std::nullopt;
        }
        return record.Value();
    });
    connect(measurementPage, &MeasurementPage::SaveMeasurementRequested, this,
            &MainWindow::SaveCurrentMeasurement);
    connect(graphPage, &GraphPage::SaveMeasurementRequested, this,
            &MainWindow::SaveCurrentMeasurement);
}

MainWindow::~MainWindow() {
    // Clearing these keeps a close request or an exception from reaching a destroyed window.
    SetMainWindowCloseRequest({});
    SetEscapedExceptionHandler({});
}

void MainWindow::AttachDialogs(AboutDialog* about, DoctorDialog* registration,
                               SaveMeasurementDialog* save, ProbeSettingsDialog* probeSettings) {
    // The dialogs are kept, not owned. This must run before any save or patient close, since
    // saveDialog is dereferenced there without a check.
    aboutDialog = about;
    saveDialog = save;
    infoPage->AttachSaveDialog(*saveDialog);
    loginPage->SetRegistrationDialog(*registration);
    measurementPage->AttachSettingsDialog(*probeSettings);
    // Logging out puts runs back to high priority, and the dialog's tick with it.
    connect(loginPage, &LoginPage::LoggedOut, probeSettings,
            &ProbeSettingsDialog::ClearRealtimeChoice);
}

// "&Uložit měření" on the measurement or the graph page.
void MainWindow::SaveCurrentMeasurement() {
    // The save buttons go off only after a successful save; the lists are refilled either way.
    if (SaveMeasurement(state.session, state.run, *saveDialog)) {
        measurementPage->SetSaveButtonsEnabled(false);
    }
    infoPage->FillMeasurementLists();
}

bool MainWindow::ClosePatient() {
    return PatientClosing(state, *saveDialog,
                          {*measurementPage, *infoPage, *patientPage, *graphPage})
        .Run();
}

bool MainWindow::MayClose() {
    // The order decides the answer: an unfinished patient edit is reported first, a running
    // measurement only beeps, and then the patient is closed with its own questions.
    if (state.session.editingPatient) {
        AskToFinishPatientEdit();
        return false;
    }
    if (state.run.inProgress) {
        Messages().Beep();
        return false;
    }
    if (!ClosePatient()) {
        return false;
    }
    // The doctor's record is saved last, only after every check has passed.
    if (state.session.loggedIn) {
        ReportFailures(SaveUser(state.session.doctor));
    }
    return true;
}

void MainWindow::CloseWithoutQuestions() {
    // Every visible top-level dialog is rejected first, so none stays open over the closing
    // window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window);
            dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
    if (state.run.inProgress) {
        measurementPage->EndRunWithoutMessages();
    }
    if (state.session.loggedIn) {
        ReportFailures(SaveUser(state.session.doctor));
    }
    // The flag makes closeEvent accept the close without calling MayClose.
    closingWithoutQuestions = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closingWithoutQuestions) {
        event->accept();
        return;
    }
    bool allowed = false;
    // An exception in MayClose leaves allowed false, so the window stays open.
    RunGuarded(this, [&] { allowed = MayClose(); });
    if (allowed) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::ShowPage(QWidget* page) {
    // The flag keeps CurrentPageChanged from checking this change; activePageIndex is set here
    // because that handler returns early.
    changingByProgram = true;
    pages->setCurrentWidget(page);
    activePageIndex = pages->currentIndex();
    changingByProgram = false;
}

// The page change guard has already asked before the user's change; the
// question is asked again here, silently when it was granted, to turn back
// a change that reached the tab widget some other way.
void MainWindow::CurrentPageChanged(int index) {
    if (changingByProgram) {
        return;
    }
    bool allowed = false;
    RunGuarded(pages, [&] { allowed = MayLeaveActivePage(); });
    if (!allowed) {
        // Going back uses ShowPage, so the turning back is not checked again.
        ShowPage(pages->widget(activePageIndex));
        return;
    }
    activePageIndex = index;
    RunGuarded(pages, [this] { ActivePageChanged(); });
}

bool MainWindow::MayLeaveActivePage() {
    // For example, leaving the measurement page during a run only beeps and keeps that page shown.
    QWidget* leaving = pages->widget(activePageIndex);
    if (leaving == patientPage && state.session.editingPatient) {
        AskToFinishPatientEdit();
        return false;
    }
    if (leaving == measurementPage && state.run.inProgress) {
        Messages().Beep();
        return false;
    }
    return true;
}

void MainWindow::AskToFinishPatientEdit() {
    ShowInformation(QStringLiteral("Nejprve potvrďte nebo zrušte provedené změny."),
                    QStringLiteral("Pacienti"));
}

void MainWindow::ActivePageChanged() {
    // Only arriving on the measurement page matters here; without the port setting file, the probe
    // is taken to be not yet set up.
    if (pages->currentWidget() != measurementPage) {
        return;
    }
    if (!FileSystem::Exists(PortSetting::file)) {
        ShowInformation(QStringLiteral("První spuštění programu, proveďte prosím nastavení sondy."),
                        QStringLiteral("Poprvé"));
        measurementPage->FocusProbeSettings();
    }
}

void MainWindow::PrepareDataFolderAndLastLogin() {
    if (state.session.loggedIn) {
        return;
    }
    const Result<bool> dataFolderThere = EnsureDirectory(DataPaths::dataDirectory);
    ReportFailures(dataFolderThere.Failures());
    // Only a folder made just now means a first start; anything else in
    // its place is a damaged store, told above.
    if (dataFolderThere.HasValue() && !dataFolderThere.Value()) {
        ShowInformation(
            QStringLiteral("První spuštění programu, zaregistrujte prosím nového uživatele."),
            QStringLiteral("Poprvé"));
        loginPage->FocusRegistration();
    }
    ReadDataFolder();
    backupReminder.RemindIfDue();
}

void MainWindow::ReadDataFolder() {
    // Leftovers of interrupted writes are removed before anything in the folder is read.
    RemoveLeftoversOfInterruptedWrites();
    const Result<FixedText<9>> lastLogin = ReadLastLogin();
    ReportFailures(lastLogin.Failures());
    state.session.doctor.login = lastLogin.Value();
    state.run.portName.Set(PortSetting::ReadPortSetting());
    loginPage->ShowLastLogin(state.session.doctor.login.Text());
    loginPage->ShowLastBackup(backupReminder.LastBackupLine());
    RecoverInterruptedRun();
}

void MainWindow::RecoverInterruptedRun() {
    if (auto offer = OfferRecoveredRun(state.session, state.run)) {
        // The recovered curve goes to the measurement page together with the path it was found at.
        measurementPage->TakeRecoveredRun(std::move(offer->run.curve), offer->path);
    }
}

void MainWindow::ShowDataManagementDialog() {
    // Data management is reachable only while nobody is logged in.
    if (state.session.loggedIn) {
        return;
    }
    // The local dialog is destroyed when exec returns; afterwards the backup line is read again,
    // since a backup may have been made meanwhile.
    DataManagementDialog dialog(this);
    connect(&dialog, &DataManagementDialog::DataRestored, this, &MainWindow::TakeRestoredData);
    dialog.exec();
    loginPage->ShowLastBackup(backupReminder.LastBackupLine());
}

// Nothing of the old folder is held open or kept: the store opens its files
// for each operation, and nobody is logged in. What start-up read from it
// is read again from the restored one.
void MainWindow::TakeRestoredData() {
    ForgetSweptFolders();
    ReadDataFolder();
}

void MainWindow::ShowAboutDialog() {
    // Before AttachDialogs has run, there is no about dialog and the request is ignored.
    if (aboutDialog != nullptr) {
        aboutDialog->exec();
    }
}

void MainWindow::HandleApplicationException(QObject* sender, const std::exception* exception) {
    // Exceptions are told apart by class name. A bad birth number clears the patient page's field,
    // and a printer error shows its detail. Anything else asks whether to go on, naming the class
    // and sender when both are known.
    const QString className =
        exception != nullptr ? QString::fromStdString(ExceptionClassName(*exception)) : QString();
    if (className == QLatin1String("EDBEditError")) {
        ShowInformation(QStringLiteral("Špatně zadané rodné číslo."), QStringLiteral("Chyba!"));
        if (patientPage != nullptr) {
            patientPage->ClearBirthNumber();
        }
        return;
    }
    if (className == QLatin1String("EPrinter")) {
        // When the cast fails, the printer message is shown without a detail.
        const auto* printer = dynamic_cast<const EPrinter*>(exception);
        Messages().Show(PrinterError(printer != nullptr ? printer->Detail() : QString()));
        return;
    }
    if (sender != nullptr && exception != nullptr) {
        AskToContinueAfterUnknownError(
            QStringLiteral("Chyba! (%1,%2)").arg(className, sender->objectName()));
        return;
    }
    AskToContinueAfterUnknownError(QStringLiteral("Chyba!"));
}

void MainWindow::RestoreAndRaise() {
    // Only the minimised bit is cleared, so a maximised state is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent* e) {
    if (!shownBefore) {
        shownBefore = true;
        // Every control lies inside the pages, so the focus enters them
        // when the window first appears. That moment is taken from the
        // first showing, since without a window manager (a virtual display)
        // the window may never be given the focus.
        QTimer::singleShot(
            0, this, [this] { RunGuarded(pages, [this] { PrepareDataFolderAndLastLogin(); }); });
        // The window is centred once on the primary screen's free area. For example, an area
        // centred at (960,520) puts the 642×468 window's corner at (639,286).
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QWidget::showEvent(e);
}
