#include "app/PageChangeGuard.h"

#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// The nearest enabled tab from `from` in direction `step`, without wrapping
// around; -1 when there is none.
int NearestEnabledTab(const QTabBar& bar, int from, int step) {
    for (int index = from + step; index >= 0 && index < bar.count(); index += step) {
        if (bar.isTabEnabled(index)) {
            return index;
        }
    }
    return -1;
}

// The next enabled tab for Ctrl+Tab (step 1) or Ctrl+Shift+Tab (step -1),
// wrapping around at the ends.
int NextEnabledTabAround(const QTabBar& bar, int from, int step) {
    const int count = bar.count();
    for (int pass = 1; pass < count; ++pass) {
        const int index = ((from + step * pass) % count + count) % count;
        if (bar.isTabEnabled(index)) {
            return index;
        }
    }
    return -1;
}

int TabOfAccessKey(const QTabBar& bar, const QKeySequence& key) {
    for (int index = 0; index < bar.count(); ++index) {
        if (QKeySequence::mnemonic(bar.tabText(index)) == key) {
            return index;
        }
    }
    return -1;
}

} // namespace

PageChangeGuard::PageChangeGuard(QTabWidget& tabs, MayLeave mayLeaveActivePage)
    : QObject(&tabs), pages(tabs), tabBar(*tabs.tabBar()), mayLeave(std::move(mayLeaveActivePage)) {
    tabBar.installEventFilter(this);
    pages.installEventFilter(this);
}

bool PageChangeGuard::eventFilter(QObject* watched, QEvent* event) {
    int target = -1;
    if (watched == &tabBar) {
        target = TargetOfTabBarEvent(event);
    } else if (watched == &pages) {
        target = TargetOfPagesEvent(event);
    }
    if (target < 0 || target == tabBar.currentIndex() || !tabBar.isTabEnabled(target)) {
        return false;
    }
    return !mayLeave();
}

// The tab bar is asked about its tabs only for the input events that can
// change the page: other events also reach it while it is being destroyed,
// when it is no longer a tab bar.
int PageChangeGuard::TargetOfTabBarEvent(QEvent* event) const {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton ? tabBar.tabAt(mouse->position().toPoint()) : -1;
    }
    case QEvent::Wheel: {
        // A notched wheel steps to the neighbouring tab; a touchpad's
        // pixel scrolling only scrolls the tab bar.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QInputDevice* device = wheel->device();
        if (device != nullptr &&
            device->capabilities().testFlag(QInputDevice::Capability::PixelScroll)) {
            return -1;
        }
        const QPoint delta = wheel->angleDelta();
        const int along = qAbs(delta.y()) > qAbs(delta.x()) ? delta.y() : delta.x();
        return NearestEnabledTab(tabBar, tabBar.currentIndex(), along > 0 ? -1 : 1);
    }
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            return NearestEnabledTab(tabBar, tabBar.currentIndex(), -1);
        case Qt::Key_Right:
            return NearestEnabledTab(tabBar, tabBar.currentIndex(), 1);
        default:
            return -1;
        }
    case QEvent::Shortcut:
        return TabOfAccessKey(tabBar, static_cast<QShortcutEvent*>(event)->key());
    default:
        return -1;
    }
}

int PageChangeGuard::TargetOfPagesEvent(QEvent* event) const {
    if (event->type() != QEvent::KeyPress) {
        return -1;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier)) {
        return -1;
    }
    if (key->key() == Qt::Key_Tab) {
        return NextEnabledTabAround(tabBar, tabBar.currentIndex(),
                                    key->modifiers() & Qt::ShiftModifier ? -1 : 1);
    }
    if (key->key() == Qt::Key_Backtab) {
        return NextEnabledTabAround(tabBar, tabBar.currentIndex(), -1);
    }
    return -1;
}
