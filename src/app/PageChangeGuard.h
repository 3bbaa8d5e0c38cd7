#pragma once

#include <QObject>

#include <functional>

class QTabBar;
class QTabWidget;

// Asks whether the active page may be left before the user's click on a
// tab, its access key, Ctrl+Tab, the arrow keys or the wheel on the tab bar
// can switch pages. A refused change is swallowed, so nothing of the other
// page is ever made current or shown.
class PageChangeGuard : public QObject {
    Q_OBJECT

public:
    using MayLeave = std::function<bool()>;
    PageChangeGuard(QTabWidget& pages, MayLeave mayLeave);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tab the event would make current, or -1 when it changes nothing.
    int TargetOfTabBarEvent(QEvent* event) const;
    int TargetOfPagesEvent(QEvent* event) const;

    QTabWidget& pages;
    QTabBar& tabBar;
    MayLeave mayLeave;
};
