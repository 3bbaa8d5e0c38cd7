#include "CursorPanel.h"

#include "CursorLines.h"
#include "CurveReading.h"
#include "GraphCursors.h"
#include "GraphScene.h"
#include "ReadingTexts.h"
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

#include <array>
#include <cstdlib>

namespace {
enum Column { CurveColumn, AtFirst, AtSecond, Difference, Minimum, Maximum, Mean, ColumnCount };

QString ValueText(const std::optional<SampleReading>& reading, int curve) {
    return reading ? QString::number(reading->values[std::size_t(curve)]) : QStringLiteral("–");
}

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The first of these rectangles beside the window that lies on the
// screen, or nothing.
std::optional<QPoint> PlaceOutside(const QRect& window, const QSize& size, const QRect& screen) {
    const int gap = 4;
    const std::array<QPoint, 4> candidates = {
        QPoint(window.right() + gap, window.top()),
        QPoint(window.left() - gap - size.width(), window.top()),
        QPoint(window.left(), window.bottom() + gap),
        QPoint(window.left(), window.top() - gap - size.height()),
    };
    for (const QPoint& topLeft : candidates) {
        if (screen.contains(QRect(topLeft, size))) {
            return topLeft;
        }
    }
    return std::nullopt;
}
} // namespace

CursorPanel::CursorPanel(QWidget* graphDisplay)
    : QWidget(graphDisplay, Qt::Tool), display(graphDisplay), timesLabel(new QLabel(this)),
      table(new QTableWidget(0, ColumnCount, this)),
      saveRangeButton(new QPushButton(QStringLiteral("Uložit úsek do &CSV…"), this)),
      clearButton(new QPushButton(QStringLiteral("&Zrušit kurzory"), this)) {
    setWindowTitle(QStringLiteral("Kurzory"));
    SetObjectNames({
        {this, "CursorPanel"},
        {timesLabel, "CursorTimesLabel"},
        {table, "CursorTable"},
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

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveRangeButton);
    buttons->addStretch();
    buttons->addWidget(clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(timesLabel);
    layout->addWidget(table);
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
    const int first = *cursors.First();
    QString times = QStringLiteral("kurzor 1: %1").arg(SecondsText(first));
    if (cursors.Second()) {
        const int second = *cursors.Second();
        times += QStringLiteral("     kurzor 2: %1     Δt = %2")
                     .arg(SecondsText(second), SecondsText(std::abs(second - first)));
    } else {
        times += QStringLiteral("     kurzor 2: klepněte do grafu");
    }
    timesLabel->setText(times);
    saveRangeButton->setEnabled(cursors.Second().has_value());

    table->setRowCount(0);
    const int reference = ReferencePosition(scene);
    for (const ShownMeasurement& shown : ShownMeasurements(scene)) {
        const int firstTime = MatchingTime(first, reference, shown.position);
        const auto atFirst = ReadingAt(shown.samples, firstTime, scene.averageWeights);
        std::optional<SampleReading> atSecond;
        std::optional<RangeReading> between;
        if (cursors.Second()) {
            const int secondTime = MatchingTime(*cursors.Second(), reference, shown.position);
            atSecond = ReadingAt(shown.samples, secondTime, scene.averageWeights);
            between = ReadingBetween(shown.samples, firstTime, secondTime, scene.averageWeights);
        }
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            if (!shown.styles[curve].visible) {
                continue;
            }
            const int row = table->rowCount();
            table->insertRow(row);
            auto* caption = new QTableWidgetItem(
                QStringLiteral("%1 %2").arg(shown.index + 1).arg(CurveCaption(curve)));
            caption->setForeground(shown.styles[curve].colour);
            table->setItem(row, CurveColumn, caption);
            table->setItem(row, AtFirst, Cell(ValueText(atFirst, curve)));
            table->setItem(row, AtSecond, Cell(ValueText(atSecond, curve)));
            const auto index = std::size_t(curve);
            if (atFirst && atSecond) {
                table->setItem(
                    row, Difference,
                    Cell(QString::number(atSecond->values[index] - atFirst->values[index])));
            }
            if (between) {
                const RangeStatistics& statistics = between->curves[index];
                table->setItem(row, Minimum, Cell(QString::number(statistics.minimum)));
                table->setItem(row, Maximum, Cell(QString::number(statistics.maximum)));
                table->setItem(row, Mean, Cell(MeanText(statistics.mean)));
            }
        }
    }
    // As tall as its rows, so that it finds room beside the window.
    table->setFixedHeight(table->horizontalHeader()->height() +
                          table->rowCount() * table->verticalHeader()->defaultSectionSize() +
                          2 * table->frameWidth());
    adjustSize();
    if (!isVisible()) {
        show();
        PlaceBesideWindow();
    }
}

// Beside the main window where the screen has room; otherwise below the
// graph display, which it must never cover.
void CursorPanel::PlaceBesideWindow() {
    if (placed) {
        return;
    }
    placed = true;
    const QWidget* window = display->window();
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    if (const auto outside = PlaceOutside(window->frameGeometry(), size, available)) {
        move(*outside);
        return;
    }
    move(display->mapToGlobal(QPoint(0, display->height() + 4)));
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
