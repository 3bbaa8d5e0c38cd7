#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QTextBrowser;

// The manual in a window of its own, beside the program: a text browser
// over the manual's pages compiled into the program. Links between the
// pages are followed inside the window; a link that leads out of the
// manual is not opened, its address is shown beneath the page instead.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent);

    // Shows the window at the given place of the manual, in front.
    void ShowSection(const QUrl& section);

    QTextBrowser& Browser() { return *browser; }

private:
    void FollowLink(const QUrl& link);

    QTextBrowser* browser;
    QLabel* outsideLinkLabel;
};
