#pragma once

#include <QImage>
#include <QWidget>

// A display backed by an off-screen image: everything is drawn into the
// image, and the widget shows exactly the image, so the picture survives
// being covered.
class PaintBox : public QWidget {
    Q_OBJECT

public:
    PaintBox(QImage& image, QWidget* parent);

    QImage& Image() { return image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage& image;
};

// An image of the size of a display, as the main window creates them.
QImage MakeDisplayImage();

// Repaints the display's image white with the silver 20-pixel grid and
// shows it.
void ClearDisplay(PaintBox& box);
void ClearDisplayImage(QImage& image);
