/*
 * A tool window beside the graph that shows what the cursors read. ShowReadings builds a
 * CursorSummary from the cursors and the scene, fills the curve table, span notes and phase table
 * from it, fits the panel to the screen and places it. With no cursor set, the panel hides. Its
 * buttons, Esc and closing only emit SaveRangeRequested or ClearRequested for the owner to act on.
 * KeepClearOf names the widgets the placement must avoid, and the display is always among them.
 */
#include "CursorPanel.h"

#include "CursorLines.h"
#include "CursorPanelPlacement.h"
#include "CursorSummary.h"
#include "GraphCursors.h"
#include "GraphScene.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The order must match the seven header labels set in the constructor.
enum Column { CurveColumn, AtFirst, AtSecond, Difference, Minimum, Maximum, Mean, ColumnCount };
// The order must match the seven phase header labels set in the constructor.
enum PhaseColumn {
    ChannelColumn,
    PhaseMean,
    PhaseMinimum,
    PhaseMaximum,
    MaximumAt,
    Rise,
    AboveHalfRise,
    PhaseColumnCount
};
// Fixed column and row sizes let the width and height of a table follow from its counts alone.
constexpr int columnWidth = 64;
constexpr int rowHeight = 20;

// Numbers are aligned right and centred vertically.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A table of fixed columns whose rows are only read.
void SetUpReadingTable(QTableWidget& table) {
    // Must run after the columns exist: the minimum width below reads the column count.
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    table.horizontalHeader()->setDefaultSectionSize(columnWidth);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setFocusPolicy(Qt::NoFocus);
    // Seven columns and a 1-pixel frame give 7 × 64 + 2 = 450 pixels.
    table.setMinimumWidth(table.columnCount() * columnWidth + 2 * table.frameWidth());
}

// As tall as its header and rows.
int RowsHeight(const QTableWidget& table) {
    // A 24-pixel header, 5 rows and a 1-pixel frame give 24 + 100 + 2 = 126.
    return table.horizontalHeader()->height() + table.rowCount() * rowHeight +
           2 * table.frameWidth();
}
} // namespace

// Qt::Tool gives a separate tool window owned by the display's window. Until KeepClearOf is
// called, only the display is kept clear.
CursorPanel::CursorPanel(QWidget* graphDisplay)
    : QWidget(graphDisplay, Qt::Tool), display(graphDisplay), keptClear{graphDisplay},
      timesLabel(new QLabel(this)), table(new QTableWidget(0, ColumnCount, this)),
      spanNote(new QLabel(this)), phaseTitle(new QLabel(this)),
      phaseTable(new QTableWidget(0, PhaseColumnCount, this)), usageLabel(new QLabel(this)),
      saveRangeButton(new QPushButton(QStringLiteral("Uložit úsek do &CSV…"), this)),
      clearButton(new QPushButton(QStringLiteral("&Zrušit kurzory"), this)) {
    setWindowTitle(QStringLiteral("Kurzory"));
    SetObjectNames({
        {this, "CursorPanel"},
        {timesLabel, "CursorTimesLabel"},
        {table, "CursorTable"},
        {spanNote, "CursorSpanNote"},
        {phaseTitle, "PhaseTitleLabel"},
        {phaseTable, "PhaseTable"},
        {usageLabel, "CursorUsageLabel"},
        {saveRangeButton, "SaveRangeButton"},
        {clearButton, "ClearCursorsButton"},
    });
    table->setHorizontalHeaderLabels({QStringLiteral("křivka"), QStringLiteral("kurzor 1"),
                                      QStringLiteral("kurzor 2"), QStringLiteral("rozdíl"),
                                      QStringLiteral("minimum"), QStringLiteral("maximum"),
                                      QStringLiteral("průměr")});
    // The header colours match the cursor lines, so each column can be told to belong to its line.
    table->horizontalHeaderItem(AtFirst)->setForeground(CursorLines::FirstColour());
    table->horizontalHeaderItem(AtSecond)->setForeground(CursorLines::SecondColour());
    SetUpReadingTable(*table);
    phaseTable->setHorizontalHeaderLabels({QStringLiteral("kanál"), QStringLiteral("průměr"),
                                           QStringLiteral("minimum"), QStringLiteral("maximum"),
                                           QStringLiteral("t maxima"), QStringLiteral("vzestup"),
                                           QStringLiteral("t nad ½")});
    phaseTable->horizontalHeaderItem(MaximumAt)->setToolTip(
        QStringLiteral("Čas, kdy kanál poprvé dosáhl maxima fáze"));
    phaseTable->horizontalHeaderItem(Rise)->setToolTip(
        QStringLiteral("O kolik maximum převyšuje průměr předchozí fáze"));
    phaseTable->horizontalHeaderItem(AboveHalfRise)
        ->setToolTip(QStringLiteral("Jak dlouho kanál vydržel nad polovinou vzestupu"));
    SetUpReadingTable(*phaseTable);
    phaseTitle->setWordWrap(true);
    // The phase title and table stay hidden until a summary brings phase figures.
    phaseTitle->hide();
    phaseTable->hide();

    spanNote->setWordWrap(true);
    spanNote->hide();
    usageLabel->setWordWrap(true);
    usageLabel->setText(QStringLiteral(
        "Klepnutí do grafu postaví kurzor 1, další klepnutí kurzor 2, každé další přesune "
        "bližší z nich. Shift+klepnutí přesune kurzor 2, Esc kurzory zruší. Klepnutí na "
        "popisek značky postaví kurzory na její fázi, do další značky."));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveRangeButton);
    buttons->addStretch();
    buttons->addWidget(clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(timesLabel);
    layout->addWidget(table);
    layout->addWidget(spanNote);
    layout->addWidget(phaseTitle);
    layout->addWidget(phaseTable);
    layout->addWidget(usageLabel);
    layout->addLayout(buttons);

    ConnectGuarded(saveRangeButton, &QPushButton::clicked, this,
                   [this] { Q_EMIT SaveRangeRequested(); });
    ConnectGuarded(clearButton, &QPushButton::clicked, this, [this] { Q_EMIT ClearRequested(); });
}

void CursorPanel::ShowReadings(const GraphCursors& cursors, const GraphScene& scene) {
    // With no cursor, the panel hides and nothing is refilled.
    if (!cursors.Any()) {
        hide();
        return;
    }
    const CursorSummary summary = SummariseCursors(cursors, scene);
    QString times = QStringLiteral("kurzor 1: %1").arg(summary.firstTime);
    // Without a second cursor the label asks for a click, and saving a range stays disabled
    // because a range needs both cursors.
    if (cursors.Second()) {
        times +=
            QStringLiteral("     kurzor 2: %1     Δt = %2").arg(summary.secondTime, summary.span);
    } else {
        times += QStringLiteral("     kurzor 2: klepněte do grafu");
    }
    timesLabel->setText(times);
    saveRangeButton->setEnabled(cursors.Second().has_value());

    // The rows are rebuilt from none each time; dropping the rows also deletes their old items.
    table->setRowCount(0);
    for (const CursorRow& reading : summary.rows) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto* caption = new QTableWidgetItem(reading.caption);
        caption->setForeground(reading.colour);
        table->setItem(row, CurveColumn, caption);
        table->setItem(row, AtFirst, Cell(reading.atFirst));
        table->setItem(row, AtSecond, Cell(reading.atSecond));
        // An empty difference leaves its cell without an item.
        if (!reading.difference.isEmpty()) {
            table->setItem(row, Difference, Cell(reading.difference));
        }
        // Minimum, maximum and mean are filled or left blank together, decided by the minimum
        // alone.
        if (!reading.minimum.isEmpty()) {
            table->setItem(row, Minimum, Cell(reading.minimum));
            table->setItem(row, Maximum, Cell(reading.maximum));
            table->setItem(row, Mean, Cell(reading.mean));
        }
    }
    ShowSpanNotes(summary.spanNotes);
    ShowPhaseFigures(summary);
    // Sizing comes before placing, because placing reads the resulting frame size.
    FitOnScreen();
    if (!isVisible()) {
        show();
    }
    // Placed again whenever its size changes, so that it stays on the
    // screen with its buttons when the rows of a second measurement come.
    if (frameGeometry().size() != placedSize) {
        PlaceBesideWindow();
    }
}

void CursorPanel::KeepClearOf(std::vector<const QWidget*> widgets) {
    keptClear = std::move(widgets);
    // The display is added last, so the panel avoids the graph whatever list the caller gives.
    keptClear.push_back(display);
}

void CursorPanel::ShowSpanNotes(const QStringList& notes) {
    spanNote->setText(notes.join(QLatin1Char('\n')));
    // Several notes show one per line, and the label is shown only when a note exists.
    spanNote->setVisible(!notes.isEmpty());
}

void CursorPanel::ShowPhaseFigures(const CursorSummary& summary) {
    phaseTitle->setText(summary.phaseTitle);
    phaseTitle->setVisible(!summary.phaseTitle.isEmpty());
    phaseTable->setRowCount(0);
    for (const PhaseRow& figures : summary.phaseRows) {
        const int row = phaseTable->rowCount();
        phaseTable->insertRow(row);
        auto* caption = new QTableWidgetItem(figures.caption);
        caption->setForeground(figures.colour);
        phaseTable->setItem(row, ChannelColumn, caption);
        phaseTable->setItem(row, PhaseMean, Cell(figures.mean));
        phaseTable->setItem(row, PhaseMinimum, Cell(figures.minimum));
        phaseTable->setItem(row, PhaseMaximum, Cell(figures.maximum));
        phaseTable->setItem(row, MaximumAt, Cell(figures.maximumAt));
        phaseTable->setItem(row, Rise, Cell(figures.rise));
        phaseTable->setItem(row, AboveHalfRise, Cell(figures.aboveHalfRise));
    }
    // A fixed height gives the phase table exactly its header and rows.
    phaseTable->setFixedHeight(RowsHeight(*phaseTable));
    phaseTable->setVisible(!summary.phaseRows.empty());
}

// As tall as its rows, so that it finds room beside the window, but never
// taller than the screen: the table of the curves then scrolls.
void CursorPanel::FitOnScreen() {
    const int rowsHeight = RowsHeight(*table);
    table->setFixedHeight(rowsHeight);
    adjustSize();
    if (const QScreen* screen = display->screen()) {
        // The height the window frame adds to the panel's own height.
        const int frame = frameGeometry().height() - height();
        // A panel 900 pixels tall with a 30-pixel frame on an 800-pixel screen area has an excess
        // of 130, and the curve table shrinks by that much, though never below its header.
        const int excess = height() + frame - screen->availableGeometry().height();
        if (excess > 0) {
            table->setFixedHeight(
                std::max(table->horizontalHeader()->height(), rowsHeight - excess));
            adjustSize();
        }
    }
}

void CursorPanel::PlaceBesideWindow() {
    // Remembers the size just placed, so ShowReadings can tell when the panel's size has changed.
    placedSize = frameGeometry().size();
    const QWidget* window = display->window();
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    std::vector<QRect> clear;
    for (const QWidget* widget : keptClear) {
        // The rectangles are in global coordinates so they compare with the window frame and the
        // screen area.
        clear.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    // CursorPanelPosition picks the position from the window's frame, the rectangles to keep
    // clear, the panel's size and the available screen area.
    move(CursorPanelPosition(window->frameGeometry(), clear, placedSize,
                             screen->availableGeometry()));
}

void CursorPanel::keyPressEvent(QKeyEvent* event) {
    // Esc asks for the cursors to be cleared and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        RunGuarded(this, [this] { Q_EMIT ClearRequested(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void CursorPanel::closeEvent(QCloseEvent* event) {
    // Closing the panel also asks for the cursors to be cleared, and the base class then handles
    // the close.
    RunGuarded(this, [this] { Q_EMIT ClearRequested(); });
    QWidget::closeEvent(event);
}
