/*
 * Builds the help window: a text browser with a hidden label beneath it. ShowSection loads a
 * manual address and brings the window to the front. The browser's own link following is switched
 * off, so every click goes through FollowLink. FollowLink resolves the link against the current
 * page and loads it when IsInManual accepts it; otherwise it only shows the address in the label.
 * The manual's common style sheet is read from the resources once, at construction.
 */
#include "app/HelpWindow.h"

#include "app/ManualSections.h"

#include <QFile>
#include <QLabel>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
constexpr int startWidth = 720;
constexpr int startHeight = 600;
} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser(new QTextBrowser(this)),
      outsideLinkLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    outsideLinkLabel->setObjectName(QStringLiteral("OutsideLinkLabel"));
    setWindowTitle(QStringLiteral("Vaskolin – nápověda"));
    resize(startWidth, startHeight);

    // The text browser reads no linked style sheet: the pages' common one
    // is given to it as the default.
    QFile styleSheet(QStringLiteral(":/manual/styl.css"));
    // When the resource cannot be opened, the pages are shown without the shared style and no
    // message is given.
    if (styleSheet.open(QIODevice::ReadOnly)) {
        browser->document()->setDefaultStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    }
    // Without this, the browser would load every link itself and bypass FollowLink.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
    outsideLinkLabel->setWordWrap(true);
    outsideLinkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outsideLinkLabel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(browser);
    layout->addWidget(outsideLinkLabel);

    // The browser goes back and forward with Alt+Left and Alt+Right; Esc
    // closes the window.
    new QShortcut(Qt::Key_Escape, this, [this] { close(); });
}

void HelpWindow::ShowSection(const QUrl& section) {
    // A note about an earlier outside link is cleared whenever a new section is shown.
    outsideLinkLabel->hide();
    browser->setSource(section);
    show();
    raise();
    activateWindow();
}

void HelpWindow::FollowLink(const QUrl& link) {
    // Relative links, such as a page name or an anchor alone, become full addresses against the
    // page being shown.
    const QUrl target = browser->source().resolved(link);
    if (IsInManual(target)) {
        outsideLinkLabel->hide();
        browser->setSource(target);
        return;
    }
    outsideLinkLabel->setText(QStringLiteral("Odkaz vede mimo příručku a program ho neotevírá: %1")
                                  .arg(link.toDisplayString()));
    outsideLinkLabel->show();
}
