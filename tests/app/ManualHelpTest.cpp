#include "MainWindowFixture.h"
#include "ModalDialog.h"
#include "app/HelpWindow.h"
#include "app/ManualSections.h"
#include "model/ErrorCode.h"
#include "model/ReportError.h"
#include "platform/PortFailure.h"
#include "probe/PortFailureText.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>

#include <map>
#include <set>
#include <vector>

namespace {

// What a page of the manual holds as the help window reads it: the places
// its links may point at, its links and pictures, and its text.
struct ManualPage {
    std::set<QString> anchors;
    std::vector<QString> links;
    std::vector<QString> pictures;
    QString text;
};

QUrl PageAddress(const QString& resourcePath) {
    return QUrl(QStringLiteral("qrc") + resourcePath);
}

ManualPage ReadManualPage(const QString& resourcePath) {
    QFile file(resourcePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resourcePath.toStdString();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    ManualPage page;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            for (const QString& name : format.anchorNames()) {
                page.anchors.insert(name);
            }
            if (!format.anchorHref().isEmpty()) {
                page.links.push_back(format.anchorHref());
            }
            if (format.isImageFormat()) {
                page.pictures.push_back(format.toImageFormat().name());
            }
        }
    }
    page.text = document.toPlainText().simplified();
    return page;
}

// Every page of the manual compiled into the program, by its resource path.
std::map<QString, ManualPage> ReadManual() {
    std::map<QString, ManualPage> manual;
    QDirIterator pages(QStringLiteral(":/manual"), {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString path = pages.next();
        manual.emplace(path, ReadManualPage(path));
    }
    return manual;
}

QString ResourcePath(const QUrl& address) {
    return QStringLiteral(":") + address.path();
}

// The section's page is in the manual and has the section's anchor.
void ExpectSectionExists(const QUrl& section) {
    const QString path = ResourcePath(section);
    ASSERT_TRUE(QFile::exists(path)) << section.toString().toStdString();
    EXPECT_TRUE(ReadManualPage(path).anchors.count(section.fragment()))
        << section.toString().toStdString();
}

} // namespace

class ManualHelp : public MainWindowFixture {
protected:
    HelpWindow* OpenHelpWindow() {
        for (QWidget* window : QApplication::allWidgets()) {
            if (auto* help = qobject_cast<HelpWindow*>(window); help && help->isVisible()) {
                return help;
            }
        }
        return nullptr;
    }
};

// F1, wherever the focus is on a page, opens the manual at that page's
// section, and the help window shows that section's text.
TEST_F(ManualHelp, F1OnEachPageOpensThatPagesSection) {
    ShowAndActivate();
    struct Case {
        int page;
        QString section;
    };
    for (const Case& c :
         {Case{0, "qrc:/manual/prihlaseni.html#prihlaseni"},
          Case{1, "qrc:/manual/pacienti.html#pacienti"}, Case{2, "qrc:/manual/mereni.html#mereni"},
          Case{3, "qrc:/manual/graf.html#graf"}, Case{4, "qrc:/manual/informace.html#informace"}}) {
        SCOPED_TRACE(c.section.toStdString());
        QWidget* page = mainWindow->Pages().widget(c.page);
        mainWindow->ShowPage(page);
        QWidget* focus = page->focusWidget() != nullptr ? page->focusWidget() : page;
        QTest::keyClick(focus, Qt::Key_F1);
        HelpWindow* help = OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->Browser().source().toString(), c.section);
        EXPECT_FALSE(help->Browser().document()->toPlainText().trimmed().isEmpty());
        ExpectSectionExists(help->Browser().source());
        help->close();
    }
}

// The dialogs opened from other dialogs or pages each have a section of
// their own, wherever they are opened from.
TEST_F(ManualHelp, EachDialogOfItsOwnHasItsSection) {
    const std::vector<std::pair<const char*, QString>> dialogs = {
        {"DoctorsDialog", "qrc:/manual/administrace.html#lekari"},
        {"DoctorNamesDialog", "qrc:/manual/administrace.html#lekari"},
        {"MovePatientsDialog", "qrc:/manual/administrace.html#presun-spravce"},
        {"AuditLogDialog", "qrc:/manual/administrace.html#denik"},
        {"MoveTargetDialog", "qrc:/manual/pacienti.html#presun"},
        {"MarkerListDialog", "qrc:/manual/mereni.html#znacky"},
        {"ClinicDialog", "qrc:/manual/graf.html#ambulance"},
        {"PrintSettingsDialog", "qrc:/manual/graf.html#nastaveni-tisku"},
    };
    for (const auto& [name, section] : dialogs) {
        SCOPED_TRACE(name);
        QDialog dialog(mainWindow->findChild<QWidget*>(QStringLiteral("TabSheet4")));
        dialog.setObjectName(QString::fromLatin1(name));
        EXPECT_EQ(ManualSectionOf(&dialog).toString(), section);
        ExpectSectionExists(QUrl(section));
    }
}

// In a dialog that waits for an answer F1 opens the dialog's section, in a
// help window that the dialog does not block; in a message box, the list of
// messages.
TEST_F(ManualHelp, F1InADialogOpensTheDialogsSectionBesideIt) {
    ShowAndActivate();
    struct Case {
        const char* dialog;
        QString section;
    };
    // The data management dialog lives only while it is open, and takes the
    // help window opened over it along when it goes.
    for (const Case& c : {Case{"Form2", "qrc:/manual/prihlaseni.html#o-programu"},
                          Case{"Form5", "qrc:/manual/mereni.html#nastaveni-sondy"},
                          Case{"Form4", "qrc:/manual/mereni.html#ulozeni"},
                          Case{"DataManagementDialog", "qrc:/manual/sprava-dat.html#sprava-dat"}}) {
        SCOPED_TRACE(c.dialog);
        auto* dialog = mainWindow->findChild<QDialog*>(QString::fromLatin1(c.dialog));
        QUrl shown;
        bool blocked = true;
        WhenShown<QDialog>(*mainWindow, [&](QDialog& open) {
            QTest::keyClick(&open, Qt::Key_F1);
            if (HelpWindow* help = OpenHelpWindow()) {
                shown = help->Browser().source();
                blocked = help->parentWidget() != &open;
                help->close();
            }
            open.reject();
        });
        if (dialog != nullptr) {
            dialog->exec();
        } else {
            Find<QPushButton>("DataManagementButton")->click();
        }
        EXPECT_EQ(shown.toString(), c.section);
        EXPECT_FALSE(blocked);
        ExpectSectionExists(QUrl(c.section));
    }
    // A message box, over whichever page, opens the list of messages.
    QUrl shownForMessage;
    WhenShown<QMessageBox>(*mainWindow, [&](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_F1);
        if (HelpWindow* help = OpenHelpWindow()) {
            shownForMessage = help->Browser().source();
            help->close();
        }
        box.reject();
    });
    QMessageBox message(QMessageBox::Warning, QStringLiteral("Chyba!"),
                        ErrorText(ErrorCode::DiskAccess), QMessageBox::Ok, mainWindow.get());
    message.exec();
    EXPECT_EQ(shownForMessage.toString(), "qrc:/manual/chyby.html#chyby");
    ExpectSectionExists(ManualMessages());

    // Back on a page, the help window works beside the main window again.
    QTest::keyClick(mainWindow->Pages().currentWidget(), Qt::Key_F1);
    HelpWindow* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), mainWindow.get());
    EXPECT_EQ(help->Browser().source().toString(), "qrc:/manual/prihlaseni.html#prihlaseni");
}

// Links between the manual's pages open in the help window and the browser
// goes back along them; a link out of the manual is not opened, and the
// window shows where it leads.
TEST_F(ManualHelp, LinksInsideTheManualAreFollowedOthersOnlyShown) {
    HelpWindow help(mainWindow.get());
    help.ShowSection(ManualStart());
    auto* outsideLink = help.findChild<QLabel*>(QStringLiteral("OutsideLinkLabel"));
    ASSERT_NE(outsideLink, nullptr);

    Q_EMIT help.Browser().anchorClicked(QUrl(QStringLiteral("graf.html#kurzory")));
    EXPECT_EQ(help.Browser().source().toString(), "qrc:/manual/graf.html#kurzory");
    EXPECT_FALSE(outsideLink->isVisible());

    for (const char* outside :
         {"https://example.org/vaskolin", "file:///etc/passwd", "mailto:it@example.org"}) {
        SCOPED_TRACE(outside);
        Q_EMIT help.Browser().anchorClicked(QUrl(QString::fromLatin1(outside)));
        EXPECT_EQ(help.Browser().source().toString(), "qrc:/manual/graf.html#kurzory");
        EXPECT_TRUE(outsideLink->isVisible());
        EXPECT_TRUE(outsideLink->text().contains(QString::fromLatin1(outside)));
    }

    // Alt+Left goes back to the page the link was followed from.
    QTest::keyClick(&help.Browser(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.Browser().source(), ManualStart());
}

// Every link of every page leads to a page of the manual and, where it names
// a place, to an anchor that page has; every picture is there and loads;
// every page can be reached from the first one.
TEST(Manual, EveryLinkAndPictureResolves) {
    const std::map<QString, ManualPage> manual = ReadManual();
    ASSERT_TRUE(manual.count(ResourcePath(ManualStart())));
    for (const auto& [path, page] : manual) {
        SCOPED_TRACE(path.toStdString());
        for (const QString& link : page.links) {
            SCOPED_TRACE(link.toStdString());
            const QUrl target = PageAddress(path).resolved(QUrl(link));
            ASSERT_TRUE(IsInManual(target));
            const auto linked = manual.find(ResourcePath(target));
            ASSERT_NE(linked, manual.end());
            if (target.hasFragment()) {
                EXPECT_TRUE(linked->second.anchors.count(target.fragment()));
            }
        }
        for (const QString& picture : page.pictures) {
            SCOPED_TRACE(picture.toStdString());
            const QUrl target = PageAddress(path).resolved(QUrl(picture));
            ASSERT_TRUE(IsInManual(target));
            EXPECT_FALSE(QImage(ResourcePath(target)).isNull());
        }
    }

    std::set<QString> reached{ResourcePath(ManualStart())};
    std::vector<QString> toVisit(reached.begin(), reached.end());
    while (!toVisit.empty()) {
        const QString path = toVisit.back();
        toVisit.pop_back();
        for (const QString& link : manual.at(path).links) {
            const QString target = ResourcePath(PageAddress(path).resolved(QUrl(link)));
            if (manual.count(target) && reached.insert(target).second) {
                toVisit.push_back(target);
            }
        }
    }
    for (const auto& [path, page] : manual) {
        EXPECT_TRUE(reached.count(path)) << path.toStdString() << " is linked from nowhere";
    }
}

// The messages page names every fixed message of the program and every
// cause the port error gives, so a doctor finds what he was told.
TEST(Manual, MessagesPageNamesEveryMessage) {
    const QString messages = ReadManualPage(QStringLiteral(":/manual/chyby.html")).text;
    ASSERT_FALSE(messages.isEmpty());
    std::vector<QString> texts;
    for (std::uint32_t code = 0;; ++code) {
        const QString text = ErrorText(static_cast<ErrorCode>(code));
        if (text.isEmpty()) {
            break;
        }
        texts.push_back(text);
    }
    ASSERT_GE(texts.size(), 2U);
    const QString portPrefix = QStringLiteral("Port COM1: ");
    for (PortFault fault : {PortFault::None, PortFault::NotChosen, PortFault::Missing,
                            PortFault::Denied, PortFault::Busy, PortFault::NoModemLines,
                            PortFault::NotPresent, PortFault::LineFailed, PortFault::Other}) {
        const QString text = PortFailureText("COM1", PortFailure{fault, 0, {}, {}});
        texts.push_back(text.startsWith(portPrefix) ? text.mid(portPrefix.size()) : text);
    }
    texts.push_back(PortFailureText("", PortFailure{PortFault::NotChosen, 0, {}, {}}));
    for (const QString& text : texts) {
        // A message's detail (a count, a file) stands where %1 is.
        for (const QString& part : text.split(QStringLiteral("%1"), Qt::SkipEmptyParts)) {
            const QString expected = part.simplified();
            if (!expected.isEmpty()) {
                EXPECT_TRUE(messages.contains(expected)) << expected.toStdString();
            }
        }
    }
}
