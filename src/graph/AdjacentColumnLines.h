#pragma once

#include <array>
#include <optional>
#include <vector>

// The pixels that the painter sets for a 1-pixel line without
// antialiasing from (x, y) to (x + 1, y + dy): a run of rows in each of the
// two columns, relative to y. They are learnt once from the painter itself,
// so copying them gives exactly its pixels wherever the line lies wholly
// inside the picture (the rasterizer works in whole-pixel steps, so moving
// a line by whole pixels moves its pixels alike). Most strokes of a curve
// at 1:1 or coarser are such lines, and setting their pixels directly
// saves the painter's work per line.
class AdjacentColumnLines {
public:
    struct Rows {
        int first;
        int last;
    };
    struct Pattern {
        Rows left;
        Rows right;
    };

    // Learns the lines for |dy| up to maxRise.
    explicit AdjacentColumnLines(int maxRise);

    // The pattern for the rise dy; none when |dy| is beyond the range learnt
    // or the painter's pixels were not one run per column.
    const std::optional<Pattern>& For(int dy) const;

    // The one table for rises within the graph's height.
    static const AdjacentColumnLines& ForGraph();

private:
    int maxRise;
    std::vector<std::optional<Pattern>> patterns;
};
