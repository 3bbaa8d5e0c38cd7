#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Where the cursor window of `size` goes on the `screen` (its available
// part): beside the main window `window` where the screen has room for it;
// otherwise the place on the screen that covers the least of `keepClear`
// (the graph and its curve labels), then the least of the main window.
QPoint CursorPanelPosition(const QRect& window, const std::vector<QRect>& keepClear,
                           const QSize& size, const QRect& screen);
