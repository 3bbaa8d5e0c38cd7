#include "graph/CursorPanelPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The main window of 650 × 500 with its title and tabs, the graph display
// and the curves' colour labels at their places in it; the cursor window
// with two measurements' rows.
const QSize windowSize(650, 500);
const QSize panelSize(480, 400);

std::vector<QRect> KeptClear(const QRect& window) {
    const QPoint page = window.topLeft() + QPoint(4, 52);
    return {QRect(page + QPoint(20, 2), QSize(600, 256)),
            QRect(page + QPoint(2, 304), QSize(433, 129))};
}

bool Covers(const QRect& panel, const std::vector<QRect>& clear) {
    for (const QRect& rectangle : clear) {
        if (panel.intersects(rectangle)) {
            return true;
        }
    }
    return false;
}

TEST(CursorPanelPlacement, BesideTheWindowWhereThereIsRoom) {
    const QRect screen(0, 0, 1280, 984);
    struct Case {
        QPoint window;
        QPoint expected;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0}, {654, 0}},      // right of it
             {{630, 40}, {146, 40}},  // left of it
             {{300, 0}, {300, 504}},  // below it
             {{300, 480}, {300, 76}}, // above it
         }) {
        const QRect window(c.window, windowSize);
        EXPECT_EQ(CursorPanelPosition(window, KeptClear(window), panelSize, screen), c.expected)
            << c.window.x() << "," << c.window.y();
    }
}

// At 1280 × 1024 a window in the middle (as the program starts) leaves no
// room for it on any side: it goes where it covers neither the graph nor
// the colour labels, whole on the screen.
TEST(CursorPanelPlacement, OnTheScreenOffTheGraphWhenNoSideHasRoom) {
    const QRect screen(0, 0, 1280, 984);
    for (const QPoint& at : {QPoint(315, 242), QPoint(315, 262), QPoint(290, 200)}) {
        const QRect window(at, windowSize);
        const QRect panel(CursorPanelPosition(window, KeptClear(window), panelSize, screen),
                          panelSize);
        EXPECT_TRUE(screen.contains(panel)) << at.x() << "," << at.y();
        EXPECT_FALSE(Covers(panel, KeptClear(window)))
            << at.x() << "," << at.y() << " -> " << panel.x() << "," << panel.y();
    }
}

TEST(CursorPanelPlacement, LargerThanTheScreenStartsAtItsTopLeft) {
    const QRect screen(0, 0, 400, 300);
    const QRect window(0, 0, 380, 280);
    EXPECT_EQ(CursorPanelPosition(window, KeptClear(window), panelSize, screen), QPoint(0, 0));
}

} // namespace
