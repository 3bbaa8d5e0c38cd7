#include "GraphCursors.h"

void GraphCursors::Click(int time) {
    if (!first) {
        first = time;
    } else if (!second) {
        second = time;
    } else {
        Clear();
    }
}

void GraphCursors::SetSecond(int time) {
    if (first) {
        second = time;
    } else {
        first = time;
    }
}

void GraphCursors::Clear() {
    first.reset();
    second.reset();
}

int TimeAtColumn(int x, int position, int zoomNumerator, int zoomDenominator) {
    return position + x * zoomDenominator / zoomNumerator;
}
