/*
 * Tests how the main window's tab pages change, and the messages, focus and files that come with
 * the first and later starts. Two holds keep their own page from being left: pending patient edits
 * on page 1 refuse with a message, and a running measurement on page 2 refuses with a beep.
 * ExpectRefusedBeforeAnythingShows asks for another page in every way listed by RequestsFrom. It
 * uses ShowWatcher and a currentChanged connection to prove that a refused request never makes the
 * other page current or shows it, not even briefly. The fixture creates the data directory, so
 * each test starts as a later start unless it removes it.
 */
#include "MainWindowFixture.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Shown each time the measurement page is opened while the probe settings file is missing.
const QString settingsHint =
    QStringLiteral("První spuštění programu, proveďte prosím nastavení sondy.");
// Shown at start when no data directory exists.
const QString registrationHint =
    QStringLiteral("První spuštění programu, zaregistrujte prosím nového uživatele.");
// Records every page that is shown, however briefly.
class ShowWatcher : public QObject {
public:
    // Watches only the pages present when it is built.
    explicit ShowWatcher(QTabWidget& pages) {
        for (int index = 0; index < pages.count(); ++index) {
            pages.widget(index)->installEventFilter(this);
        }
    }
    std::vector<QString> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Counts every Show event a page gets, so a page shown and hidden again within one
            // request is still caught.
            shown.push_back(watched->objectName());
        }
        // Returning false lets the event through, so watching does not change how the pages
        // behave.
        return false;
    }
};

} // namespace

class Navigation : public MainWindowFixture {
protected:
    QTabWidget& Pages() { return mainWindow->Pages(); }

    // Clicks a page's tab as the user would.
    void ClickTab(int index) {
        QTabBar* bar = Pages().tabBar();
        // Clicks the centre of the tab's rectangle, so the request goes through the tab bar as a
        // user's click would.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    QString ActivePage() { return Pages().currentWidget()->objectName(); }

    // Every way of asking for another page: the tab, its access key and
    // Ctrl+Tab, the keys typed on the current page. `target` is the page
    // it asks for.
    struct PageRequest {
        const char* how;
        std::function<void(Navigation&)> ask;
        const char* target;
    };
    // Ctrl+Tab asks for the page after the current one: from page 1 that is TabSheet3, and from
    // page 2 it is TabSheet4, the same page the click and Alt+G ask for.
    static std::vector<PageRequest> RequestsFrom(int page) {
        return {
            {"click on the graph tab", [](Navigation& t) { t.ClickTab(3); }, "TabSheet4"},
            {"Alt+G",
             [](Navigation& t) {
                 // Sent to the current page's widget, so the access key has to reach the window
                 // from inside the page.
                 QTest::keyClick(t.Pages().currentWidget(), Qt::Key_G, Qt::AltModifier);
             },
             "TabSheet4"},
            {"Ctrl+Tab",
             [](Navigation& t) {
                 QTest::keyClick(t.Pages().currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
             },
             page == 1 ? "TabSheet3" : "TabSheet4"},
        };
    }

    // Asks for another page in every way while `hold` keeps page `page`
    // from being left: the other page must never become current nor be
    // shown, and the refusal gives `message` (none when empty) or `beeps`.
    // Once `hold` is undone, the same request changes the page and asks
    // nothing.
    void ExpectRefusedBeforeAnythingShows(int page, const std::function<void(bool)>& hold,
                                          const QString& message, int beeps) {
        for (const PageRequest& request : RequestsFrom(page)) {
            SCOPED_TRACE(request.how);
            // The page is shown before the hold is set, because the previous request ended on its
            // target page.
            mainWindow->ShowPage(Pages().widget(page));
            hold(true);
            rec.service.shown.clear();
            rec.service.beeps = 0;
            std::vector<int> madeCurrent;
            // Kept so it can be disconnected after the allowed request; any index recorded before
            // then means a refused request changed the page.
            const auto watch = QObject::connect(&Pages(), &QTabWidget::currentChanged, &Pages(),
                                                [&](int index) { madeCurrent.push_back(index); });
            // Built after ShowPage, so returning to the held page is not recorded as a show.
            ShowWatcher shows(Pages());

            request.ask(*this);
            EXPECT_TRUE(madeCurrent.empty());
            EXPECT_TRUE(shows.shown.empty());
            EXPECT_EQ(Pages().currentIndex(), page);
            if (message.isEmpty()) {
                EXPECT_TRUE(rec.service.shown.empty());
            } else {
                ASSERT_EQ(rec.service.shown.size(), 1u);
                EXPECT_EQ(rec.service.shown[0].text, message);
            }
            // A refusal by message gives 0 beeps and a refusal by beep gives 1.
            EXPECT_EQ(rec.service.beeps, beeps);

            // Releases the hold. The beep counter is not reset, so the later check proves that the
            // allowed change adds no beep.
            hold(false);
            rec.service.shown.clear();
            request.ask(*this);
            QObject::disconnect(watch);
            EXPECT_EQ(ActivePage(), QString::fromLatin1(request.target));
            // Exactly one show, of the target, so no other page appeared on the way.
            EXPECT_EQ(shows.shown, std::vector<QString>{QString::fromLatin1(request.target)});
            EXPECT_TRUE(rec.service.shown.empty());
            EXPECT_EQ(rec.service.beeps, beeps);
        }
    }
};

TEST_F(Navigation, FirstStartMakesTheDataDirectoryAndAsksForARegistration) {
    // Without the data directory the start counts as the first one.
    fs::remove("data");
    ShowAndActivate();
    EXPECT_EQ(rec.service.shown, (std::vector<Message>{{registrationHint, QStringLiteral("Poprvé"),
                                                        MessageIcon::Information}}));
    EXPECT_EQ(QApplication::focusWidget(), Find<QPushButton>("Button9"));
    struct stat info {};
    ASSERT_EQ(stat("data", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The directory is created with owner-only access, 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(Navigation, LaterStartOffersTheLastLoginAndAsksNothing) {
    // last.per holds the login of the last user. It is put in the name field and into the session,
    // and focus goes to the password field.
    WriteWholeFile("data/last.per", "novak");
    ShowAndActivate();
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("novak"));
    // The password is typed next, never after the name in clear text.
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("Edit2"));
    EXPECT_EQ(state.session.doctor.login.View(), "novak");
}

TEST_F(Navigation, StoredPortIsReadAtStartUp) {
    // The port stored in cfg.per is read into the run state at start.
    WriteWholeFile("data/cfg.per", "COM3");
    ShowAndActivate();
    EXPECT_EQ(state.run.portName.View(), "COM3");
}

TEST_F(Navigation, ProbeSettingsHintRepeatsUntilThePortIsStored) {
    ShowAndActivate();
    // Two visits show that the hint repeats on each visit and is not shown only once.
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
    // The file is written after start, and the hint stops on the next visit, so the file is
    // checked on each visit and not only at start.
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
    // Only the state flag is set; leaving the page checks it and refuses with the message titled
    // "Pacienti".
    state.session.editingPatient = true;
    ClickTab(3);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet2"));
    EXPECT_EQ(
        rec.service.shown,
        (std::vector<Message>{{QStringLiteral("Nejprve potvrďte nebo zrušte provedené změny."),
                               QStringLiteral("Pacienti"), MessageIcon::Information}}));
    state.session.editingPatient = false;
    ClickTab(3);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet4"));
}

TEST_F(Navigation, RunningMeasurementKeepsItsPageWithOnlyABeep) {
    // A stored port keeps the settings hint from being added to the recorded messages.
    WriteWholeFile("data/cfg.per", "COM1");
    ShowAndActivate();
    ClickTab(2);
    ASSERT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    // A running measurement refuses with one beep and no message.
    state.run.inProgress = true;
    ClickTab(0);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(rec.service.beeps, 1);
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(Navigation, OtherPagesCanAlwaysBeLeft) {
    ShowAndActivate();
    // Both holds are set, but neither applies away from its own page, so pages 0, 3 and 4 can be
    // left freely.
    state.session.editingPatient = true;
    state.run.inProgress = true;
    ClickTab(3);
    ClickTab(4);
    ClickTab(0);
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheet1"));
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(rec.service.beeps, 0);
}

TEST_F(Navigation, PendingPatientEditsRefuseEveryPageChangeBeforeTheOtherPageShows) {
    WriteWholeFile("data/cfg.per", "COM1");
    ShowAndActivate();
    ExpectRefusedBeforeAnythingShows(
        1, [this](bool editing) { state.session.editingPatient = editing; },
        QStringLiteral("Nejprve potvrďte nebo zrušte provedené změny."), 0);
}

TEST_F(Navigation, RunningMeasurementRefusesEveryPageChangeWithABeepBeforeTheOtherPageShows) {
    WriteWholeFile("data/cfg.per", "COM1");
    ShowAndActivate();
    // No message, one beep per refusal.
    ExpectRefusedBeforeAnythingShows(
        2, [this](bool running) { state.run.inProgress = running; }, QString(), 1);
}
