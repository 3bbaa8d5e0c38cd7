#pragma once

#include <QWidget>

class PaintBox;
class QImage;
struct AppState;

// The graph page: stored and current measurements drawn, compared and
// printed.
class GraphPage : public QWidget {
    Q_OBJECT

public:
    GraphPage(AppState& state, QImage& graphBitmap, QWidget* parent);

    PaintBox& PaintBox2() { return *paintBox2; }

private:
    AppState& state;
    PaintBox* paintBox2;
};
