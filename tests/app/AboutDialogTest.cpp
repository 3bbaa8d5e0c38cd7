/*
 * Checks the main window's about dialog. It opens from the login page's Button1 with its expected
 * title, size and labels, and Esc closes it. Clicking the author label hands a mailto URL to
 * QDesktopServices while the dialog stays open. MailCatcher is registered as the mailto handler,
 * so no mail program starts.
 */
#include "MainWindowFixture.h"
#include "ModalDialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Receives the "mailto:" address instead of a mail program.
class MailCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this through setUrlHandler, which names the method by string, so it
    // must stay a slot called Open.
    void Open(const QUrl& url) { opened.append(url); }
};

} // namespace

using AboutDialogTest = MainWindowFixture;

TEST_F(AboutDialogTest, OpensFromTheLoginPageAndEscClosesIt) {
    ShowAndActivate();
    int seen = 0;
    // The callback runs while the dialog is modal, so it makes its checks and closes the dialog
    // from inside; seen counts how often it was shown.
    WhenShown<QDialog>(
        *mainWindow,
        [&](QDialog& shown) {
            QDialog* dialog = &shown;
            EXPECT_EQ(dialog, aboutDialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("O aplikaci"));
            EXPECT_EQ(dialog->size(), QSize(342, 265));
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label11"))->text(),
                      QStringLiteral("verze 0.3c"));
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label7"))->text(),
                      QStringLiteral("naprogramoval "));
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        &seen);
    QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(aboutDialog->isVisible());
}

TEST_F(AboutDialogTest, ClickingTheAuthorOpensMailAndKeepsTheDialogOpen) {
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    aboutDialog->show();
    auto* author = aboutDialog->findChild<QLabel*>(QStringLiteral("Label13"));
    ASSERT_NE(author, nullptr);
    QTest::mouseClick(author, Qt::LeftButton);
    // Removed right after the click so that the handler does not outlive catcher, which is
    // destroyed when the test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(aboutDialog->isVisible());
    QTest::mouseClick(aboutDialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                      Qt::LeftButton);
    EXPECT_FALSE(aboutDialog->isVisible());
}

#include "AboutDialogTest.moc"
