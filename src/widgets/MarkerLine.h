#pragma once

#include <QColor>
#include <QRect>

class QImage;
class QString;

// How a marker of a run is drawn on a display, live while recording as on
// the graph: a vertical line over the display's whole height in the
// marker colour, with its label beside the line's top. Labels stand on
// rows from the top, so that the markers of two measurements shown over
// each other keep their labels apart.
namespace MarkerLine {

// Apart from the black of the samples and the silver of the grid.
inline const QColor colour{0, 0, 255};

// Where the label of a marker at column x stands on label row `row`
// (0 at the top).
QRect LabelRect(int x, int row, const QString& label);

// Draws the marker at column x with its label on label row `row`.
void Draw(QImage& image, int x, int row, const QString& label);

} // namespace MarkerLine
