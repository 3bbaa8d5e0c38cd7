/*
 * Picks the cursor window's top-left corner by trying eight candidate places in turn, pulling each
 * onto the screen, and scoring each by how much of the kept-clear rectangles it would cover and
 * then how much of the main window. The lowest score wins, and on a tie the earlier candidate
 * stays.
 */
#include "CursorPanelPlacement.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {
constexpr int gap = 4;

long long Area(const QRect& rectangle) {
    return rectangle.isEmpty() ? 0 : (long long)rectangle.width() * rectangle.height();
}

QPoint Clamped(const QPoint& topLeft, const QSize& size, const QRect& screen) {
    // The last left edge at which the panel still fits; a panel wider than the screen stays at the
    // screen's left edge, e.g. a screen 1000 wide at 0 and a panel 1200 wide give max(0, -200) =
    // 0.
    const int right = std::max(screen.left(), screen.left() + screen.width() - size.width());
    const int bottom = std::max(screen.top(), screen.top() + screen.height() - size.height());
    return {std::clamp(topLeft.x(), screen.left(), right),
            std::clamp(topLeft.y(), screen.top(), bottom)};
}
} // namespace

QPoint CursorPanelPosition(const QRect& window, const std::vector<QRect>& keepClear,
                           const QSize& size, const QRect& screen) {
    // Right of the window, left of it, below and above, then the screen's
    // corners; each moved onto the screen where it does not fit.
    const std::array<QPoint, 8> wanted = {
        QPoint(window.right() + 1 + gap, window.top()),
        QPoint(window.left() - gap - size.width(), window.top()),
        QPoint(window.left(), window.bottom() + 1 + gap),
        QPoint(window.left(), window.top() - gap - size.height()),
        screen.topRight(),
        screen.bottomRight(),
        screen.topLeft(),
        screen.bottomLeft(),
    };
    QPoint best;
    // -1 means no candidate has been scored yet. Tuples compare the covered area first, so the
    // main window's area only decides between places that cover the kept-clear parts equally.
    std::tuple<long long, long long> bestCover{-1, -1};
    for (const QPoint& topLeft : wanted) {
        const QRect placed(Clamped(topLeft, size, screen), size);
        long long covered = 0;
        for (const QRect& clear : keepClear) {
            covered += Area(placed.intersected(clear));
        }
        const std::tuple<long long, long long> cover{covered, Area(placed.intersected(window))};
        if (std::get<0>(bestCover) < 0 || cover < bestCover) {
            best = placed.topLeft();
            bestCover = cover;
        }
    }
    return best;
}
