#pragma once

#include <QTest>
#include <QWidget>

// How long a test waits for the window system to activate a window or move
// the focus: far more than an idle machine needs, so that a machine busy
// with other work passes too; only a window that never becomes active, or
// a focus that never arrives, fails.
inline constexpr int windowSystemPatience = 120'000;

// Shows the window, asks for it to become the active one and waits until it
// is; false when it never does.
[[nodiscard]] inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, windowSystemPatience);
}
