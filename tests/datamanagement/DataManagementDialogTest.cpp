#include "datamanagement/DataManagementDialog.h"
#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "TempWorkDir.h"
#include "maintenance/BackupTimes.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int workPatience = 30'000;
const QString archive = QStringLiteral("zaloha.tar.zst");

using ArchiveUse = DataManagementDialog::ArchiveUse;

class DataManagementDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeStoreOfOneRun(state, 300));
        dialog.SetPathChooser([this](QWidget* parent, ArchiveUse use) {
            EXPECT_EQ(parent, &dialog);
            uses.push_back(use);
            return chosenPath;
        });
        dialog.show();
    }

    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // Clicks the button and waits until the work it started has ended.
    void ClickAndWait(const char* name) {
        QSignalSpy finished(&dialog, &DataManagementDialog::WorkFinished);
        Click(name);
        ASSERT_TRUE(finished.count() == 1 || finished.wait(workPatience)) << name;
        EXPECT_FALSE(dialog.IsWorking());
    }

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
    DataManagementDialog dialog{nullptr};
    QString chosenPath = archive;
    std::vector<ArchiveUse> uses;
};

std::vector<fs::path> KeptFolders() {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(".")) {
        if (entry.path().filename().string().rfind("data.pred-obnovou-", 0) == 0) {
            kept.push_back(entry.path().filename());
        }
    }
    return kept;
}

TEST_F(DataManagementDialogTest, BacksUpToTheChosenPathAndRestoresFromItAfterAYes) {
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("BackupButton"));
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Save});
    EXPECT_TRUE(fs::is_regular_file("zaloha.tar.zst"));
    EXPECT_TRUE(dialog.ResultText().startsWith(
        QStringLiteral("Záloha byla uložena do souboru zaloha.tar.zst")))
        << dialog.ResultText().toStdString();
    const auto backedUpAt = ReadMoment(lastBackupFile);
    ASSERT_TRUE(backedUpAt);
    EXPECT_LE(std::abs(backedUpAt->secsTo(QDateTime::currentDateTimeUtc())), 60);

    const std::string index = ReadWholeFile("data/0/0/mer.per");
    const std::string lastLogin = ReadWholeFile(DataPaths::lastLoginFile);
    WriteLastLogin("jiny");
    fs::remove("data/0/0/0.mer");
    const std::string changedLogin = ReadWholeFile(DataPaths::lastLoginFile);

    // "Ne" restores nothing.
    rec.service.answers = {MessageAnswer::No};
    Click("RestoreButton");
    EXPECT_FALSE(dialog.IsWorking());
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
    EXPECT_EQ(uses,
              (std::vector<ArchiveUse>{ArchiveUse::Save, ArchiveUse::Open, ArchiveUse::Open}));
    EXPECT_EQ(restored.count(), 1);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), lastLogin);
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), index);
    EXPECT_TRUE(fs::is_regular_file("data/0/0/0.mer"));
    // The dialog says where the data before the restore were kept.
    const std::vector<fs::path> kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadWholeFile(kept[0] / "last.per"), changedLogin);
    EXPECT_TRUE(dialog.ResultText().contains(QString::fromStdString(kept[0].string())))
        << dialog.ResultText().toStdString();
    // The restored data were last backed up when the backup was made.
    const auto restoredBackupTime = ReadMoment(lastBackupFile);
    ASSERT_TRUE(restoredBackupTime);
    EXPECT_LE(std::abs(restoredBackupTime->secsTo(*backedUpAt)), 5);
}

TEST_F(DataManagementDialogTest, ACancelledChoiceDoesNothingAndABadArchiveIsRefusedWithItsReason) {
    const std::string lastLogin = ReadWholeFile(DataPaths::lastLoginFile);
    chosenPath.clear();
    Click("BackupButton");
    Click("RestoreButton");
    EXPECT_FALSE(dialog.IsWorking());
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_FALSE(fs::exists(lastBackupFile));

    WriteWholeFile("zaloha.tar.zst", "tohle není záloha");
    chosenPath = archive;
    QSignalSpy restored(&dialog, &DataManagementDialog::DataRestored);
    rec.service.answers = {MessageAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RestoreButton"));
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Soubor není záloha programu Vaskolin."));
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(ReadWholeFile(DataPaths::lastLoginFile), lastLogin);
    EXPECT_TRUE(KeptFolders().empty());
}

// The user may wait long between the check and the repair: another copy
// has meanwhile stored a patient in what was an orphan folder. The repair
// judges the finding again and leaves the folder where it is.
TEST_F(DataManagementDialogTest, TheRepairNeverMovesWhatARecordNamesSinceTheCheck) {
    fs::create_directory("data/0/1");
    WriteWholeFile("data/0/1/mer.per", "");
    ASSERT_NO_FATAL_FAILURE(ClickAndWait("CheckButton"));
    ASSERT_TRUE(dialog.ResultText().contains(QStringLiteral("data/0/1")));

    AppendPatientNaming("1");

    ASSERT_NO_FATAL_FAILURE(ClickAndWait("RepairButton"));
    EXPECT_TRUE(fs::exists("data/0/1/mer.per"));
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
    fs::permissions("data/last.per", fs::perms(0644));
    const std::string tornIndex = ReadWholeFile("data/0/0/mer.per") + "abc";
    WriteWholeFile("data/0/0/mer.per", tornIndex);
    const std::vector<StoreFinding> found = CheckStore();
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
    EXPECT_EQ(ButtonsEnabled(), std::vector<bool>(5, false));
    auto* progress = dialog.findChild<QProgressBar*>("MaintenanceProgressBar");
    EXPECT_FALSE(progress->isVisible());
    // The interface thread goes on: past a second the progress bar shows.
    QTest::qWait(1500);
    EXPECT_TRUE(dialog.IsWorking());
    EXPECT_TRUE(progress->isVisible());

    dialog.reject();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rec.service.beeps, 2);
    dialog.Check();
    dialog.Restore();
    EXPECT_EQ(uses, std::vector<ArchiveUse>{ArchiveUse::Save});

    otherCopy.reset();
    ASSERT_TRUE(finished.wait(workPatience));
    EXPECT_TRUE(dialog.ResultText().startsWith(QStringLiteral("Záloha byla uložena")))
        << dialog.ResultText().toStdString();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, true, true, true, true}));
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(rec.service.shown.empty());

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
    dialog->SetPathChooser([](QWidget*, ArchiveUse) { return archive; });
    dialog->BackUp();
    ASSERT_TRUE(dialog->IsWorking());
    std::thread otherCopyEnds([&otherCopy] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otherCopy.reset();
    });
    dialog.reset();
    otherCopyEnds.join();
    // The backup went on to its end while the dialog waited.
    EXPECT_TRUE(fs::is_regular_file("zaloha.tar.zst"));
    EXPECT_TRUE(ReadMoment(lastBackupFile).has_value());
}

} // namespace
