#include "CursorPanel.h"

#include "CursorLines.h"
#include "CursorPanelPlacement.h"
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

#include <algorithm>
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

// The note under the table for a measurement whose samples do not reach
// both cursors; empty when they do.
QString SpanNote(const ShownMeasurement& shown, const std::optional<RangeReading>& between,
                 int span) {
    if (!between) {
        return QStringLiteral("%1 nemá mezi kurzory žádná data.")
            .arg(MeasurementCaption(shown.index));
    }
    if (between->lastTime - between->firstTime >= span) {
        return {};
    }
    return QStringLiteral("%1 má mezi kurzory data jen od %2 do %3 (%4): minimum, maximum "
                          "a průměr platí jen pro ně.")
        .arg(MeasurementCaption(shown.index), SecondsText(between->firstTime),
             SecondsText(between->lastTime), SecondsText(between->lastTime - between->firstTime));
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
    QStringList notes;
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
            if (const QString note = SpanNote(shown, between, std::abs(secondTime - firstTime));
                !note.isEmpty()) {
                notes << note;
            }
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
    ShowSpanNotes(notes);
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
