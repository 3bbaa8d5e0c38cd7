#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// The two cursors' thin vertical lines over the graph display. They are
// drawn over the display, not into its picture, so the printout of the
// picture stays as it was.
class CursorLines : public QWidget {
    Q_OBJECT

public:
    explicit CursorLines(QWidget* display);

    // The columns of the two lines; a line outside the display or without
    // a column is not drawn.
    void SetColumns(std::optional<int> first, std::optional<int> second);

    static QColor FirstColour() { return QColor(0, 0, 160); }
    static QColor SecondColour() { return QColor(160, 0, 160); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> firstColumn;
    std::optional<int> secondColumn;
};
