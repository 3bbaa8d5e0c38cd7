#pragma once

#include <QWidget>

#include <vector>

class GraphCursors;
class QLabel;
class QPushButton;
class QTableWidget;
struct CursorSummary;
struct GraphScene;

// The readings between the two cursors, in a small window of its own
// beside the main window, so that it does not cover the curves: the time
// between the cursors and, for each visible curve, its value at each
// cursor, their difference and the minimum, maximum and mean between them;
// when a marker's label set the cursors on a phase, the figures of each
// channel in that phase.
class CursorPanel : public QWidget {
    Q_OBJECT

public:
    explicit CursorPanel(QWidget* display);

    // Parts of the main window the panel must leave uncovered where the
    // screen has room for it elsewhere (the display is always one).
    void KeepClearOf(std::vector<const QWidget*> widgets);

    // Shows the readings of the cursors that stand; hides the panel when
    // none does.
    void ShowReadings(const GraphCursors& cursors, const GraphScene& scene);

Q_SIGNALS:
    // "Uložit úsek do CSV…": the samples between the cursors to a file.
    void SaveRangeRequested();
    // "Zrušit kurzory", Esc, or the panel closed.
    void ClearRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowSpanNotes(const QStringList& notes);
    void ShowPhaseFigures(const CursorSummary& summary);
    void FitOnScreen();
    void PlaceBesideWindow();

    QWidget* display;
    std::vector<const QWidget*> keptClear;
    QLabel* timesLabel;
    QTableWidget* table;
    QLabel* spanNote;
    QLabel* phaseTitle;
    QTableWidget* phaseTable;
    QLabel* usageLabel;
    QPushButton* saveRangeButton;
    QPushButton* clearButton;
    QSize placedSize;
};
