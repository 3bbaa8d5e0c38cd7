/*
 * Tests the data management dialog, which backs up, restores, checks and repairs the data store,
 * running the slow work off the interface thread and emitting WorkFinished when the work ends. The
 * fixture builds a store, sets the administrator password and answers the dialog's password
 * question. It also replaces the file chooser so that each use is recorded and a settable path is
 * returned. Messages go to a recording service whose queued answers decide each yes-or-no
 * question. Other tests drive the real file dialogs, a repair after the store changed since its
 * check, work held up by another copy's lock, and a dialog destroyed while it works.
 */
#include "datamanagement/DataManagementDialog.h"
#include "LoggedActions.h"
#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "StoppedMove.h"
#include "StoreChecks.h"
#include "StoreOfOneRun.h"
#include "TempWorkDir.h"
#include "administration/AdministratorLogin.h"
#include "doctors/PasswordEntryDialog.h"
#include "maintenance/BackupTimes.h"
#include "platform/RecordLock.h"
#include "store/AdminAccount.h"
#include "store/AuditLog.h"
#include "store/DataPaths.h"
#include "store/PasswordLockout.h"
#include "widgets/CzechLanguage.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The log's last entry without its time: who, action and fields.
std::string LastLogged() {
    // The back of the list is the last entry; an empty log gives an empty string to compare with
    // instead of failing.
    const std::vector<std::string> logged = LoggedActions();
    return logged.empty() ? std::string() : logged.back();
}

// Milliseconds a test waits for WorkFinished through QSignalSpy::wait, thirty seconds.
constexpr int workPatience = 30'000;
const QString archive = QStringLiteral("zaloha.tar.zst");

using ArchiveUse = DataManagementDialog::ArchiveUse;

const QString administratorPassword = QStringLiteral("spravce");

// Answers the next password question of the dialog: types the password
// (twice, when a new one is chosen) and confirms; cancels for an empty one.
void AnswerPasswordQuestion(QObject& context, const QString& password, int* asked = nullptr) {
    WhenShown<PasswordEntryDialog>(
        context,
        [password](PasswordEntryDialog& entry) {
            if (password.isEmpty()) {
                entry.reject();
                return;
            }
            entry.findChild<QLineEdit*>("PasswordEdit")->setText(password);
            entry.findChild<QLineEdit*>("PasswordCheckEdit")->setText(password);
            entry.findChild<QPushButton*>("PasswordConfirmButton")->click();
        },
        asked);
}

// How every refused restore begins.
const QString leftAsTheyWere =
    QStringLiteral("Data nebyla obnovena, současná data zůstala beze změny.\n\n");

class DataManagementDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside the helper stops SetUp, so no test body runs on a half-made
        // store.
        ASSERT_NO_FATAL_FAILURE(MakeStoreOfOneRun(state, 300));
        // Restore and repair are the administrator's, who gives his password.
        ASSERT_TRUE(Succeeded(AdminAccount::SetPassword(administratorPassword.toStdString())));
        AdministratorLockout().Right();
        AnswerPasswordQuestion(dialog, administratorPassword);
        // Each call to the chooser is checked to be parented on the dialog, its use is recorded in
        // call order, and chosenPath is returned, where an empty path acts as a cancelled choice.
        dialog.SetPathChooser([this](QWidget* parent, ArchiveUse use) {
            EXPECT_EQ(parent, &dialog);
            uses.push_back(use);
            return chosenPath;
        });
        // Shown so that mouse clicks reach the buttons and the visibility checks on the repair
        // button and the progress bar mean something.
        dialog.show();
    }

    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // Clicks the button and waits until the work it started has ended.
    void ClickAndWait(const char* name) {
        QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
        Click(name);
        // The signal may already have fired during the click when the work is quick, so a count of
        // one is accepted before waiting up to workPatience.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(workPatience)) << name;
        EXPECT_FALSE(dialog.IsWorking());
    }

    // Enabled state of the five buttons in a fixed order: backup, restore, check, repair, close.
    std::vector<bool> ButtonsEnabled() {
        std::vector<bool> enabled;
        for (const char* name :
             {"BackupButton", "RestoreButton", "CheckButton", "RepairButton", "CloseButton"}) {
            enabled.push_back(Button(name)->isEnabled());
        }
        return enabled;
    }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    // Declared after dir, rec and state, so it is built after them and destroyed before them.
    DataManagementDialog dialog{nullptr};
    // The path the replaced chooser returns; tests clear it to cancel a choice.
    QString chosenPath = archive;
    std::vector<ArchiveUse> uses;
};

std::vector<fs::path> KeptFolders() {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(".")) {
        // rfind at position 0 is a prefix test, so only entries whose names begin with
        // data.pred-obnovou- count as kept folders.
        if (entry.path().filename().string().rfind("data.pred-obnovou-", 0) == 0) {
            kept.push_back(entry.path().filename());
        }
    }
    return kept;
}

TEST_F(DataManagementDialogTest, BacksUpToTheChosenPathAndRestoresFromItAfterAYes) {
    // The backup asks the chooser once for a save path, writes the archive there, stores a backup
    // moment within a minute of now and logs the backup as its last entry.
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("BackupButton"));
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Save});
    EXPECT_TRUE(fs::is_regular_file("zaloha.tar.zst"));
    EXPECT_TRUE(dialog.ResultText().startsWith(
        QStringLiteral("Záloha byla uložena do souboru zaloha.tar.zst")))
        << dialog.ResultText().toStdString();
    const auto backedUpAt = ReadMoment(lastBackupFile);
    ASSERT_TRUE(backedUpAt);
    EXPECT_LE(std::abs(backedUpAt->secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(LastLogged(), "- backup archive=zaloha.tar.zst");

    // The data are changed after the backup, with the last login rewritten and one measurement
    // file removed, so the restore can be seen undoing both.
    const std::string index = ReadWholeFile("data/0/0/mer.per");
    const std::string lastLogin = ReadWholeFile(DataPaths::lastLoginFile);
    EXPECT_TRUE(Succeeded(WriteLastLogin("jiny")));
    fs::remove("data/0/0/0.mer");
    const std::string changedLogin = ReadWholeFile(DataPaths::lastLoginFile);

    // "Ne" restores nothing.
    rec.service.answers = {MessageAnswer::No};
    Click("RestoreButton");
    EXPECT_FALSE(dialog.IsWorking());
    // The only message is the confirmation question, whose default answer is No; answering No
    // leaves the changed login and makes no kept folder.
    ASSERT_EQ(rec.service.shown.size(), 1u);
    const Message& question = rec.service.shown[0];
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("Obnovit data ze zálohy zaloha.tar.zst?")))
        << question.text.toStdString();
    EXPECT_EQ(question.title, QStringLiteral("Správa dat"));
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), changedLogin);
    EXPECT_TRUE(KeptFolders().empty());

    QSignalSpy restored(&dialog, &DataManagementDialog::DataRestored);
    rec.service.answers = {MessageAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RestoreButton"));
    // The chooser ran once for the backup and once for each restore click, the refused one
    // included, so the path is chosen before the question is asked.
    EXPECT_EQ(uses,
              (std::vector<ArchiveUse>{ArchiveUse::Save, ArchiveUse::Open, ArchiveUse::Open}));
    EXPECT_EQ(restored.count(), 1);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), lastLogin);
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), index);
    EXPECT_TRUE(fs::is_regular_file("data/0/0/0.mer"));
    // The dialog says where the data before the restore were kept.
    const std::vector<fs::path> kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1u);
    // The kept folder holds the data as they were just before the restore, so its last login file
    // has the changed value.
    EXPECT_EQ(ReadWholeFile(kept[0] / "last.per"), changedLogin);
    EXPECT_TRUE(dialog.ResultText().contains(QString::fromStdString(kept[0].string())))
        << dialog.ResultText().toStdString();
    // The restored data were last backed up when the backup was made.
    const auto restoredBackupTime = ReadMoment(lastBackupFile);
    ASSERT_TRUE(restoredBackupTime);
    EXPECT_LE(std::abs(restoredBackupTime->secsTo(*backedUpAt)), 5);
    // The restored log is the backup's, which the backup's own entry
    // followed, and the restore's entry ends it.
    EXPECT_EQ(LastLogged(), "admin restore archive=zaloha.tar.zst");
    const auto restoredLog = AuditLog().Read();
    ASSERT_TRUE(restoredLog.has_value());
    for (const AuditEntry& entry : *restoredLog) {
        EXPECT_NE(entry.action, QStringLiteral("backup"));
    }
}

TEST_F(DataManagementDialogTest, ACancelledChoiceDoesNothingAndABadArchiveIsRefusedWithItsReason) {
    const std::string lastLogin = ReadWholeFile(DataPaths::lastLoginFile);
    // An empty path cancels: neither button asks anything, starts work or writes a backup moment.
    chosenPath.clear();
    Click("BackupButton");
    Click("RestoreButton");
    EXPECT_FALSE(dialog.IsWorking());
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_FALSE(fs::exists(lastBackupFile));

    // Text that is no archive at all is refused with the not-a-backup reason alone, and the
    // current data and kept folders stay as they were.
    WriteWholeFile("zaloha.tar.zst", "tohle není záloha");
    chosenPath = archive;
    QSignalSpy restored(&dialog, &DataManagementDialog::DataRestored);
    rec.service.answers = {MessageAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RestoreButton"));
    EXPECT_EQ(dialog.ResultText(), leftAsTheyWere + QStringLiteral("Soubor není záloha programu "
                                                                   "Vaskolin."));
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), lastLogin);
    EXPECT_TRUE(KeptFolders().empty());

    // A backup cut short: the program's words, the library's only after them.
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("BackupButton"));
    const std::string whole = ReadWholeFile("zaloha.tar.zst");
    // The first half of a real archive starts like a valid one and fails later, so the refusal
    // gives the damaged-or-incomplete reason followed by the library's details.
    WriteWholeFile("zaloha.tar.zst", whole.substr(0, whole.size() / 2));
    rec.service.answers = {MessageAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RestoreButton"));
    EXPECT_TRUE(dialog.ResultText().startsWith(
        leftAsTheyWere + QStringLiteral("Záloha je poškozená nebo neúplná.\nPodrobnosti: ")))
        << dialog.ResultText().toStdString();
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), lastLogin);
    EXPECT_TRUE(KeptFolders().empty());
}

// The folder where the data before a restore are kept is named whole, from
// the root, and never broken over two lines at one of its hyphens.
TEST_F(DataManagementDialogTest, TheKeptFolderIsNamedAbsolutelyOnOneLine) {
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("BackupButton"));
    rec.service.answers = {MessageAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RestoreButton"));
    const std::vector<fs::path> kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1u);
    // The expected name is absolute and lexically normalized, so it matches the folder as the
    // dialog writes it.
    const QString name = QString::fromStdString(fs::absolute(kept[0]).lexically_normal().string());
    ASSERT_TRUE(dialog.ResultText().contains(name)) << dialog.ResultText().toStdString();

    auto* shown = dialog.findChild<QPlainTextEdit*>("MaintenanceResultText");
    for (const int width : {420, 520, 640}) {
        SCOPED_TRACE(width);
        dialog.resize(width, dialog.height());
        QCoreApplication::processEvents();
        const QTextBlock block = shown->document()->firstBlock();
        // U+2060, the Unicode word joiner, is removed before comparing, as the shown text may
        // carry it between characters of the name.
        const QString text = block.text().remove(QChar(0x2060));
        ASSERT_TRUE(text.contains(name));
        // The text up to each line's end, as it reads.
        QTextLayout* layout = block.layout();
        ASSERT_GT(layout->lineCount(), 0);
        // Every line but the last is checked, since only those end at a break; three widths give
        // three different wraps, and none may break after a hyphen or slash.
        for (int line = 0; line + 1 < layout->lineCount(); ++line) {
            const QTextLine shownLine = layout->lineAt(line);
            const QString upToBreak = block.text()
                                          .left(shownLine.textStart() + shownLine.textLength())
                                          .remove(QChar(0x2060))
                                          .trimmed();
            EXPECT_FALSE(upToBreak.endsWith(QLatin1Char('-')) ||
                         upToBreak.endsWith(QLatin1Char('/')))
                << "a line ends after " << upToBreak.toStdString();
        }
    }
}

// Every button has its own access key.
TEST_F(DataManagementDialogTest, EveryButtonHasItsOwnAccessKey) {
    // A set of key sequences catches a repeated access key when insert reports it already present.
    std::set<QKeySequence> keys;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        EXPECT_FALSE(key.isEmpty()) << button->text().toStdString();
        EXPECT_TRUE(keys.insert(key).second) << button->text().toStdString();
    }
}

// The real file dialogs: the program's own, in Czech whatever the system's
// language, and the restore's opens where the last backup went.
TEST(DataManagementFileDialogs, SpeakCzechAndRestoreOpensWhereTheLastBackupWent) {
    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    ASSERT_NO_FATAL_FAILURE(MakeStoreOfOneRun(state, 30));
    UseCzechLanguage(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    fs::create_directories("zalohy/starsi");
    WriteWholeFile("zalohy/stara.tar.zst", "stara");
    // A fixed modification time lets the listing's date cell be compared with Czech short
    // formatting of the same time.
    const QDateTime modified(QDate(2026, 12, 16), QTime(10, 30));
    QFile old(QStringLiteral("zalohy/stara.tar.zst"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(modified, QFileDevice::FileModificationTime));
    old.close();
    // Absolute path of the folder the backup is saved into, where the restore's file dialog must
    // then open.
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("zalohy"));

    DataManagementDialog dialog(nullptr);
    dialog.show();
    QObject watch;
    int shown = 0;
    // The first use of administration sets its password up.
    AnswerPasswordQuestion(watch, administratorPassword);
    // The backup goes into the folder chosen.
    WhenShown<QFileDialog>(
        watch,
        [&](QFileDialog& files) {
            // Qt's own widget dialog, not the native one, is required so its button box and model
            // can be reached as child objects.
            EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
            files.selectFile(folder + QStringLiteral("/nova.tar.zst"));
            auto* buttons = files.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Save)->click();
        },
        &shown);
    QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
    // The file dialog is modal, so by the time BackUp returns its handler has run and shown is 1,
    // while the backup itself may still be running.
    dialog.BackUp();
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(workPatience));
    ASSERT_TRUE(fs::is_regular_file("zalohy/nova.tar.zst"));

    QString openedIn;
    QString date;
    QString type;
    WhenShown<QFileDialog>(
        watch,
        [&](QFileDialog& files) {
            openedIn = files.directory().absolutePath();
            // What the listing shows, of the files the dialog found.
            auto* found = files.findChild<QFileSystemModel*>();
            ASSERT_NE(found, nullptr);
            const QAbstractItemModel* listing = found;
            // In QFileSystemModel column 3 is the modification date and column 2 the type.
            QModelIndex file = found->index(folder + QStringLiteral("/stara.tar.zst"), 3);
            QModelIndex subfolder = found->index(folder + QStringLiteral("/starsi"), 2);
            // When the dialog shows its files through a proxy model, both indexes are mapped into
            // it so the data are read as the listing shows them.
            if (const QAbstractProxyModel* czech = files.proxyModel()) {
                listing = czech;
                file = czech->mapFromSource(file);
                subfolder = czech->mapFromSource(subfolder);
            }
            // QFileSystemModel gathers file details in the background, so the test polls until the
            // date cell is filled.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !listing->data(file).toString().isEmpty(); }));
            date = listing->data(file).toString();
            type = listing->data(subfolder).toString();
            // Rejecting the chooser cancels the restore, so no question is asked.
            files.reject();
        },
        &shown);
    dialog.Restore();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(openedIn, folder);
    EXPECT_EQ(date, QLocale(QLocale::Czech).toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(type, QStringLiteral("Složka"));
    EXPECT_TRUE(rec.service.shown.empty());
}

// The user may wait long between the check and the repair: another copy
// has meanwhile stored a patient in what was an orphan folder. The repair
// judges the finding again and leaves the folder where it is.
TEST_F(DataManagementDialogTest, TheRepairNeverMovesWhatARecordNamesSinceTheCheck) {
    // An index file in a folder that no record names makes the check report data/0/1 as an orphan.
    fs::create_directory("data/0/1");
    WriteWholeFile("data/0/1/mer.per", "");
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("CheckButton"));
    ASSERT_TRUE(dialog.ResultText().contains(QStringLiteral("data/0/1")));

    // After the check a patient record names folder 1, so the earlier finding no longer holds.
    AppendPatientNaming("1");

    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RepairButton"));
    EXPECT_TRUE(fs::exists("data/0/1/mer.per"));
    // No quarantine folder means the repair moved nothing.
    EXPECT_FALSE(fs::exists("data/karantena"));
}

TEST_F(DataManagementDialogTest, TheCheckListsWhatItFindsAndRepairsOnlyWhenAsked) {
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("CheckButton"));
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Kontrola nenašla v datech žádnou chybu."));
    EXPECT_FALSE(Button("RepairButton")->isVisible());

    // An orphan that an interrupted delete leaves, a file open to others
    // and a torn measurement index, which no repair touches.
    fs::create_directory("data/0/7");
    WriteWholeFile("data/0/7/0.mer", "vzorky");
    // Mode 0644 makes the file readable by group and others; the repair sets it back to 0600.
    fs::permissions("data/last.per", fs::perms(0644));
    // Three stray bytes after the index tear it, a finding the repair lists as not repairable and
    // leaves byte for byte.
    const std::string tornIndex = ReadWholeFile("data/0/0/mer.per") + "abc";
    WriteWholeFile("data/0/0/mer.per", tornIndex);
    const std::vector<StoreFinding> found = CheckStore();
    // CheckStore is called directly for the same findings the dialog lists, so each one's text can
    // be searched for in the result.
    ASSERT_EQ(found.size(), 3u);

    ASSERT_NO_FATAL_FAILURE(ClickAndWait("CheckButton"));
    const QString listed = dialog.ResultText();
    EXPECT_TRUE(listed.startsWith(QStringLiteral("Kontrola našla v datech tyto chyby:")))
        << listed.toStdString();
    for (const StoreFinding& finding : found) {
        EXPECT_TRUE(listed.contains(FindingText(finding))) << finding.path;
    }
    EXPECT_TRUE(Button("RepairButton")->isVisible());
    // The check alone changes nothing.
    EXPECT_TRUE(fs::exists("data/0/7/0.mer"));
    EXPECT_EQ(fs::status("data/last.per").permissions(), fs::perms(0644));

    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RepairButton"));
    const QString repaired = dialog.ResultText();
    EXPECT_TRUE(repaired.startsWith(
        QStringLiteral("Oprava byla provedena. Přesunuté soubory jsou ve složce data/karantena.")))
        << repaired.toStdString();
    EXPECT_TRUE(repaired.contains(QStringLiteral("Tyto chyby opravit nelze:")));
    // After the repair only the torn index is still named in the text, under the heading of errors
    // that cannot be repaired.
    for (const StoreFinding& finding : found) {
        EXPECT_EQ(repaired.contains(FindingText(finding)),
                  finding.kind == StoreFinding::Kind::TornRecordFile)
            << finding.path;
    }
    EXPECT_FALSE(fs::exists("data/0/7"));
    EXPECT_FALSE(fs::is_empty("data/karantena"));
    EXPECT_EQ(fs::status("data/last.per").permissions(), fs::perms(0600));
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), tornIndex);
    EXPECT_FALSE(Button("RepairButton")->isVisible());
    // The repair's log entry counts the findings it fixed, here the orphan and the permissions:
    // two.
    EXPECT_EQ(LastLogged(), "admin repair count=2");

    // What is left cannot be repaired, so no repair is offered.
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("CheckButton"));
    EXPECT_TRUE(dialog.ResultText().contains(QStringLiteral("data/0/0/mer.per")));
    EXPECT_FALSE(Button("RepairButton")->isVisible());
}

TEST_F(DataManagementDialogTest,
       WhileWorkRunsTheDialogStaysResponsiveButStartsNothingAndStaysOpen) {
    // Another copy of the program holds the store, so the backup waits.
    auto otherCopy = std::make_unique<RecordLock>(DataPaths::lockFile, std::chrono::seconds(1));
    ASSERT_TRUE(otherCopy->IsHeld());
    QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
    Click("BackupButton");
    EXPECT_TRUE(dialog.IsWorking());
    // While work runs every button is disabled, the close button included.
    EXPECT_EQ(ButtonsEnabled(), std::vector<bool>(5, false));
    auto* progress = dialog.findChild<QProgressBar*>("MaintenanceProgressBar");
    // The progress bar stays hidden at first and appears only once the work has run past a second.
    EXPECT_FALSE(progress->isVisible());
    // The interface thread goes on: past a second the progress bar shows.
    QTest::qWait(1500);
    EXPECT_TRUE(dialog.IsWorking());
    EXPECT_TRUE(progress->isVisible());

    // Both reject and Escape are refused while work runs: each beeps once, two beeps in all, and
    // the dialog stays visible.
    dialog.reject();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rec.service.beeps, 2);
    // Check and Restore called during the work start nothing; uses still holds only the backup's
    // Save, so Restore did not even open the chooser.
    dialog.Check();
    dialog.Restore();
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Save});

    // Releasing the lock lets the waiting backup go on to its end.
    otherCopy.reset();
    ASSERT_TRUE(finished.wait(workPatience));
    EXPECT_TRUE(dialog.ResultText().startsWith(QStringLiteral("Záloha byla uložena")))
        << dialog.ResultText().toStdString();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, true, true, true, true}));
    // A further 300 ms of waiting shows that WorkFinished fired only once.
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(rec.service.shown.empty());

    // Once idle, reject closes the dialog again.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DataManagementDialogEnd, ADialogDestroyedDuringItsWorkWaitsForIt) {
    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    ASSERT_NO_FATAL_FAILURE(MakeStoreOfOneRun(state, 300));
    auto otherCopy = std::make_unique<RecordLock>(DataPaths::lockFile, std::chrono::seconds(1));
    ASSERT_TRUE(otherCopy->IsHeld());
    auto dialog = std::make_unique<DataManagementDialog>(nullptr);
    // A fixed path with no parent check, as no fixture is used here.
    dialog->SetPathChooser([](QWidget*, ArchiveUse) { return archive; });
    dialog->BackUp();
    ASSERT_TRUE(dialog->IsWorking());
    // The lock is released from another thread after 300 ms, because this thread will be blocked
    // inside the dialog's destructor.
    std::thread otherCopyEnds([&otherCopy] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otherCopy.reset();
    });
    // The destructor waits for the running backup, which can finish only after the other thread
    // releases the lock.
    dialog.reset();
    otherCopyEnds.join();
    // The backup went on to its end while the dialog waited.
    EXPECT_TRUE(fs::is_regular_file("zaloha.tar.zst"));
    EXPECT_TRUE(ReadMoment(lastBackupFile).has_value());
}

} // namespace
