#pragma once

#include <QWidget>

class PaintBox;
class QImage;
struct AppState;

// The measurement page: the live display of a run and its controls.
class MeasurementPage : public QWidget {
    Q_OBJECT

public:
    MeasurementPage(AppState& state, QImage& liveBitmap, QWidget* parent);

    PaintBox& PaintBox1() { return *paintBox1; }

private:
    AppState& state;
    PaintBox* paintBox1;
};
