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
enum Column { CurveColumn, AtFirst, AtSecond, Difference, Minimum, Maximum, Mean, ColumnCount };

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

CursorPanel::CursorPanel(QWidget* graphDisplay)
    : QWidget(graphDisplay, Qt::Tool), display(graphDisplay), keptClear{graphDisplay},
      timesLabel(new QLabel(this)), table(new QTableWidget(0, ColumnCount, this)),
      spanNote(new QLabel(this)), usageLabel(new QLabel(this)),
      saveRangeButton(new QPushButton(QStringLiteral("Uložit úsek do &CSV…"), this)),
      clearButton(new QPushButton(QStringLiteral("&Zrušit kurzory"), this)) {
    setWindowTitle(QStringLiteral("Kurzory"));
    SetObjectNames({
        {this, "CursorPanel"},
        {timesLabel, "CursorTimesLabel"},
        {table, "CursorTable"},
        {spanNote, "CursorSpanNote"},
        {usageLabel, "CursorUsageLabel"},
        {saveRangeButton, "SaveRangeButton"},
        {clearButton, "ClearCursorsButton"},
    });
    table->setHorizontalHeaderLabels({QStringLiteral("křivka"), QStringLiteral("kurzor 1"),
                                      QStringLiteral("kurzor 2"), QStringLiteral("rozdíl"),
                                      QStringLiteral("minimum"), QStringLiteral("maximum"),
                                      QStringLiteral("průměr")});
    table->horizontalHeaderItem(AtFirst)->setForeground(CursorLines::FirstColour());
    table->horizontalHeaderItem(AtSecond)->setForeground(CursorLines::SecondColour());
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setDefaultSectionSize(64);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);

    spanNote->setWordWrap(true);
    spanNote->hide();
    usageLabel->setWordWrap(true);
    usageLabel->setText(QStringLiteral(
        "Klepnutí do grafu postaví kurzor 1, další klepnutí kurzor 2, každé další přesune "
        "bližší z nich. Shift+klepnutí přesune kurzor 2, Esc kurzory zruší."));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveRangeButton);
    buttons->addStretch();
    buttons->addWidget(clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(timesLabel);
    layout->addWidget(table);
    layout->addWidget(spanNote);
    layout->addWidget(usageLabel);
    layout->addLayout(buttons);
    table->setMinimumWidth(ColumnCount * 64 + 2 * table->frameWidth());

    ConnectGuarded(saveRangeButton, &QPushButton::clicked, this,
                   [this] { Q_EMIT SaveRangeRequested(); });
    ConnectGuarded(clearButton, &QPushButton::clicked, this, [this] { Q_EMIT ClearRequested(); });
}

void CursorPanel::ShowReadings(const GraphCursors& cursors, const GraphScene& scene) {
    if (!cursors.Any()) {
        hide();
        return;
    }
    const CursorSummary summary = SummariseCursors(cursors, scene);
    QString times = QStringLiteral("kurzor 1: %1").arg(summary.firstTime);
    if (cursors.Second()) {
        times +=
            QStringLiteral("     kurzor 2: %1     Δt = %2").arg(summary.secondTime, summary.span);
    } else {
        times += QStringLiteral("     kurzor 2: klepněte do grafu");
    }
    timesLabel->setText(times);
    saveRangeButton->setEnabled(cursors.Second().has_value());

    table->setRowCount(0);
    for (const CursorRow& reading : summary.rows) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto* caption = new QTableWidgetItem(reading.caption);
        caption->setForeground(reading.colour);
        table->setItem(row, CurveColumn, caption);
        table->setItem(row, AtFirst, Cell(reading.atFirst));
        table->setItem(row, AtSecond, Cell(reading.atSecond));
        if (!reading.difference.isEmpty()) {
            table->setItem(row, Difference, Cell(reading.difference));
        }
        if (!reading.minimum.isEmpty()) {
            table->setItem(row, Minimum, Cell(reading.minimum));
            table->setItem(row, Maximum, Cell(reading.maximum));
            table->setItem(row, Mean, Cell(reading.mean));
        }
    }
    ShowSpanNotes(summary.spanNotes);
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
    keptClear.push_back(display);
}

void CursorPanel::ShowSpanNotes(const QStringList& notes) {
    spanNote->setText(notes.join(QLatin1Char('\n')));
    spanNote->setVisible(!notes.isEmpty());
}

// As tall as its rows, so that it finds room beside the window, but never
// taller than the screen: the table then scrolls.
void CursorPanel::FitOnScreen() {
    const int rowsHeight = table->horizontalHeader()->height() +
                           table->rowCount() * table->verticalHeader()->defaultSectionSize() +
                           2 * table->frameWidth();
    table->setFixedHeight(rowsHeight);
    adjustSize();
    if (const QScreen* screen = display->screen()) {
        const int frame = frameGeometry().height() - height();
        const int excess = height() + frame - screen->availableGeometry().height();
        if (excess > 0) {
            table->setFixedHeight(
                std::max(table->horizontalHeader()->height(), rowsHeight - excess));
            adjustSize();
        }
    }
}

void CursorPanel::PlaceBesideWindow() {
    placedSize = frameGeometry().size();
    const QWidget* window = display->window();
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    std::vector<QRect> clear;
    for (const QWidget* widget : keptClear) {
        clear.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    move(CursorPanelPosition(window->frameGeometry(), clear, placedSize,
                             screen->availableGeometry()));
}

void CursorPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        RunGuarded(this, [this] { Q_EMIT ClearRequested(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void CursorPanel::closeEvent(QCloseEvent* event) {
    RunGuarded(this, [this] { Q_EMIT ClearRequested(); });
    QWidget::closeEvent(event);
}
