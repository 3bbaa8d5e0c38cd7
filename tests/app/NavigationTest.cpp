#include "MainWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
const QString settingsHint =
    QStringLiteral("První spuštění programu, proveďte prosím nastavení sondy.");
const QString registrationHint =
    QStringLiteral("První spuštění programu, zaregistrujte prosím nového uživatele.");
} // namespace

class Navigation : public MainWindowFixture {
protected:
    QTabWidget& Pages() { return mainWindow->Pages(); }

    // Clicks a page's tab as the user would.
    void ClickTab(int index) {
        QTabBar* bar = Pages().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    QString ActivePage() { return Pages().currentWidget()->objectName(); }
};

TEST_F(Navigation, FirstStartMakesTheDataDirectoryAndAsksForARegistration) {
    fs::remove("data");
    ShowAndActivate();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, registrationHint);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Poprvé"));
    EXPECT_EQ(rec.service.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(QApplication::focusWidget(), Find<QPushButton>("Button9"));
    struct stat info {};
    ASSERT_EQ(stat("data", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(Navigation, LaterStartOffersTheLastLoginAndAsksNothing) {
    WriteWholeFile("data/last.per", "novak");
    ShowAndActivate();
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("novak"));
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("Edit1"));
    EXPECT_EQ(state.session.doctor.login.View(), "novak");
}

TEST_F(Navigation, StoredPortIsReadAtStartUp) {
    WriteWholeFile("data/cfg.per", "COM3");
    ShowAndActivate();
    EXPECT_EQ(state.run.portName.View(), "COM3");
}

TEST_F(Navigation, ProbeSettingsHintRepeatsUntilThePortIsStored) {
    ShowAndActivate();
    for (int visit = 0; visit < 2; ++visit) {
        rec.service.shown.clear();
        ClickTab(2);
        EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
        ASSERT_EQ(rec.service.shown.size(), 1u) << visit;
        EXPECT_EQ(rec.service.shown[0].text, settingsHint);
        EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Poprvé"));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Button6"));
        ClickTab(0);
    }
    WriteWholeFile("data/cfg.per", "COM1");
    rec.service.shown.clear();
    ClickTab(2);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(Navigation, PendingPatientEditsKeepThePatientsPage) {
    ShowAndActivate();
    ClickTab(1);
    ASSERT_EQ(ActivePage(), QStringLiteral("TabSheet2"));
    state.session.editingPatient = true;
    ClickTab(3);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet2"));
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text,
              QStringLiteral("Nejprve potvrďte nebo zrušte provedené změny."));
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Pacienti"));
    EXPECT_EQ(rec.service.shown[0].icon, MessageIcon::Information);
    state.session.editingPatient = false;
    ClickTab(3);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet4"));
}

TEST_F(Navigation, RunningMeasurementKeepsItsPageWithOnlyABeep) {
    WriteWholeFile("data/cfg.per", "COM1");
    ShowAndActivate();
    ClickTab(2);
    ASSERT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    state.run.inProgress = true;
    ClickTab(0);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(rec.service.beeps, 1);
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(Navigation, OtherPagesCanAlwaysBeLeft) {
    ShowAndActivate();
    state.session.editingPatient = true;
    state.run.inProgress = true;
    ClickTab(3);
    ClickTab(4);
    ClickTab(0);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet1"));
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(rec.service.beeps, 0);
}
