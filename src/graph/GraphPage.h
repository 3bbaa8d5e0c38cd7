#pragma once

#include "GraphScene.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class GraphPage;
}

class PaintBox;
class QCheckBox;
class QImage;
class QLabel;
class PressureCurve;
struct AppState;

// The graph page: the current and stored measurements drawn, zoomed,
// scrolled, compared, averaged, read under the pointer and printed.
class GraphPage : public QWidget {
    Q_OBJECT

public:
    GraphPage(AppState& state, QImage& graphBitmap, QWidget* parent);
    ~GraphPage() override;

    PaintBox& PaintBox2() { return *paintBox2; }

    // Reads the stored measurement at index record `position` into an
    // empty curve; false when it cannot be read.
    using MeasurementLoader = std::function<bool(PressureCurve& graf, int position)>;
    void SetMeasurementLoader(MeasurementLoader loader);

    // A run has ended: the first list's choice is applied again, so that
    // "aktuální měření" shows the new run, and the graph is redrawn.
    void TakeNewRun();

    // The page's "&Uložit měření" follows the measurement page's one.
    void SetSaveButtonEnabled(bool enabled);
    // "&Uložit měření": asks for the run to be saved.
    void Button5Click();

    // The two lists offer these stored measurements, newest first, below
    // "aktuální měření" and "žádné"; both go back to their first items and
    // their choices are applied.
    void FillMeasurementLists(const QStringList& entries);
    // The two lists offer no stored measurement; the first curve is the
    // current measurement and there is no second one.
    void ResetMeasurementLists();
    // Closing the patient: nothing left to scroll horizontally.
    void ClearHorizontalScrollRanges();

    void RedrawGraph();
    void Meritko();
    // "&Reset": zoom 1:1, scroll bars at 0, readouts cleared.
    void Button21Click();
    // The two lists' selection handlers.
    void ComboBox1Click();
    void ComboBox2Click();
    // "&Tisk": prints the picture; throws EPrinter when no printer can be
    // used.
    void Button7Click();

Q_SIGNALS:
    // "&Uložit měření" was pressed: the main window saves the run.
    void SaveMeasurementRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollBarChange();
    void Button18Click();
    void Button19Click();
    void Button10Click();
    void Button12Click();
    void CheckBoxClick(QCheckBox* box);
    void LabelClick(QLabel* label);
    void PaintBox2MouseMove(int x, int y);

    GraphScene Scene() const;
    bool AnyMeasurement() const;
    std::unique_ptr<PressureCurve> LoadStored(int listSize, int selected) const;
    void FitVerticalRangeToMeasurements();
    void ShowEdgeValues();

    AppState& state;
    std::unique_ptr<Ui::GraphPage> ui;
    PaintBox* paintBox2;
    MeasurementLoader loadMeasurement;
    std::array<QCheckBox*, 12> visibilityBoxes{};
    std::array<QLabel*, 12> colourLabels{};
    std::array<QCheckBox*, 5> averagingBoxes{};
};
