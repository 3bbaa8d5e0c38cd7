#pragma once

#include "datamanagement/BackupReminder.h"

#include <QImage>
#include <QWidget>

#include <exception>

class GraphPage;
class InfoPage;
class LoginPage;
class MeasurementPage;
class PatientPage;
class QTabWidget;
class AboutDialog;
class DoctorDialog;
class SaveMeasurementDialog;
class ProbeSettingsDialog;
struct AppState;

// The main window: the five pages, the two display images and the
// program-wide exception handler. The pages do the work; this
// class wires them together.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The dialogs are created right after the main window, in this order.
    void AttachDialogs(AboutDialog* about, DoctorDialog* registration, SaveMeasurementDialog* save,
                       ProbeSettingsDialog* probeSettings);

    void HandleApplicationException(QObject* sender, const std::exception* exception);

    // Un-minimises the window and brings it to the front, for a second copy
    // of the program that was started.
    void RestoreAndRaise();

    // May the active page be left? Refuses while the patients page has
    // pending edits (with a message) or a run is in progress (with a beep).
    bool MayLeaveActivePage();
    // After the user changed the page: the first-start hint of the probe
    // settings on the measurement page.
    void ActivePageChanged();
    // When the focus first enters the pages, as the window first appears:
    // the data directory, the last login and the probe's port.
    void PrepareDataFolderAndLastLogin();

    // Leaves the current patient, offering to save an unsaved run; false
    // when the doctor cancels, and then nothing has changed.
    bool ClosePatient();
    // May the window close? Not while a patient's details are being edited
    // (with the message that leaving the page gives), not during a run, nor
    // when closing the patient is cancelled; the logged-in doctor's record
    // is written back.
    bool MayClose();
    // The system asks the program to end (a desktop shutdown, a kill):
    // closes as closing does, without a question. Open dialogs are left
    // unanswered, a run in progress is ended, and the logged-in doctor's
    // record is written back.
    void CloseWithoutQuestions();

    // Makes a page active by program, which asks no page's leave.
    void ShowPage(QWidget* page);

    QTabWidget& Pages() { return *pages; }
    MeasurementPage& Measurement() { return *measurementPage; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreatePages();
    void ConnectPages();
    void ShowAboutDialog();
    void ShowDataManagementDialog();
    // What the program reads of the data folder while nobody is logged in:
    // at the first showing, and again when a restore put another folder in
    // its place.
    void ReadDataFolder();
    void TakeRestoredData();
    void CurrentPageChanged(int index);
    void SaveCurrentMeasurement();
    // The patient's details being edited are confirmed or cancelled first.
    void AskToFinishPatientEdit();
    // Offers the run that an interrupted program left for this doctor and
    // patient, or for nobody at start-up, and makes it the current run
    // when taken.
    void RecoverInterruptedRun();

    AppState& state;
    QImage liveBitmap;
    QImage graphBitmap;
    QTabWidget* pages;
    LoginPage* loginPage = nullptr;
    PatientPage* patientPage = nullptr;
    MeasurementPage* measurementPage = nullptr;
    GraphPage* graphPage = nullptr;
    InfoPage* infoPage = nullptr;
    AboutDialog* aboutDialog = nullptr;
    SaveMeasurementDialog* saveDialog = nullptr;
    BackupReminder backupReminder;
    bool shownBefore = false;
    int activePageIndex = 0;
    bool changingByProgram = false;
    // Set while the system's request to end closes the window.
    bool closingWithoutQuestions = false;
};
