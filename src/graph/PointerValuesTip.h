#pragma once

#include <QLabel>

struct GraphScene;

// The values under the pointer: a small window like a tooltip that stands
// just below the graph display, never over the curves, and lists for each
// shown measurement its own time at the pointer and the value of each of
// its visible curves.
class PointerValuesTip : public QLabel {
    Q_OBJECT

public:
    explicit PointerValuesTip(QWidget* display);

    // The pointer is at column `x` of the display; the zoom is
    // numerator:denominator. Hides the tip when no measurement is shown.
    void ShowAt(int x, const GraphScene& scene, int zoomNumerator, int zoomDenominator);

private:
    void PlaceBelowDisplay(int x);

    QWidget* display;
};
