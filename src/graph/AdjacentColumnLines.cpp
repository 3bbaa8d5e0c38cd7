/*
 * Learns which rows QPainter sets for an aliased 1-pixel line between two adjacent columns, for
 * every rise from -maximum to +maximum. It draws each line into a small white scratch image and
 * reads both columns back. The patterns are indexed by dy + maximum and looked up by For. ForGraph
 * builds one table, sized by the graph's height, on first use and keeps it for the rest of the
 * run.
 */
#include "AdjacentColumnLines.h"

#include "GraphScales.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {
// The rows set in column x, as one run; none when there is none or more.
std::optional<AdjacentColumnLines::Rows> RunInColumn(const QImage& image, int x, int origin) {
    // Any non-white pixel counts as set. Rows are kept relative to origin, so a pixel in row
    // origin + 3 is stored as 3. A second run after a gap gives none, because a pattern holds one
    // run per column.
    std::optional<AdjacentColumnLines::Rows> run;
    bool ended = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool set = image.pixel(x, y) != qRgb(255, 255, 255);
        if (set && ended) {
            return std::nullopt;
        }
        if (set) {
            if (!run) {
                run = AdjacentColumnLines::Rows{y - origin, y - origin};
            }
            run->last = y - origin;
        } else if (run) {
            ended = true;
        }
    }
    return run;
}

bool ColumnEmpty(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
            return false;
        }
    }
    return true;
}
} // namespace

AdjacentColumnLines::AdjacentColumnLines(int maximum)
    : maxRise(maximum), patterns(std::size_t(2 * maximum + 1)) {
    // Learnt well inside a scratch picture, from (2, origin) rightward.
    const int origin = maximum + 2;
    // Five columns put the line in columns 2 and 3 with an empty column on each side, so any pixel
    // spilling sideways is noticed.
    QImage scratch(5, 2 * origin + 1, QImage::Format_RGB32);
    for (int dy = -maximum; dy <= maximum; ++dy) {
        scratch.fill(Qt::white);
        {
            QPainter painter(&scratch);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(2, origin, 3, origin + dy);
        }
        const auto left = RunInColumn(scratch, 2, origin);
        const auto right = RunInColumn(scratch, 3, origin);
        // A rise whose pixels spill into column 1 or 4, or split into two runs, keeps no pattern,
        // and For gives none for it.
        if (left && right && ColumnEmpty(scratch, 1) && ColumnEmpty(scratch, 4)) {
            patterns[std::size_t(dy + maximum)] = Pattern{*left, *right};
        }
    }
}

const std::optional<AdjacentColumnLines::Pattern>& AdjacentColumnLines::For(int dy) const {
    // A static empty optional lets For return a reference for out-of-range rises too.
    static const std::optional<Pattern> none;
    if (std::abs(dy) > maxRise) {
        return none;
    }
    return patterns[std::size_t(dy + maxRise)];
}

const AdjacentColumnLines& AdjacentColumnLines::ForGraph() {
    // A function-local static, so it is built once on first call, and its initialisation is
    // thread-safe in C++11.
    static const AdjacentColumnLines lines(graphHeight);
    return lines;
}
