#include "GraphPage.h"

#include "CopyCurve.h"
#include "GraphPrinter.h"
#include "GraphRenderer.h"
#include "GraphScales.h"
#include "ZoomSteps.h"
#include "model/AppState.h"
#include "model/PressureCurve.h"
#include "ui_GraphPage.h"
#include "widgets/Guarded.h"
#include "widgets/PaintBox.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace {
int LastTimeOf(const std::unique_ptr<PressureCurve>& graf) {
    return graf ? graf->LastTime() : 0;
}

QColor FontColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

void SetFontColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

GraphPage::GraphPage(AppState& appState, QImage& graphBitmap, QWidget* parent)
    : QWidget(parent), state(appState), ui(std::make_unique<Ui::GraphPage>()),
      paintBox2(new PaintBox(graphBitmap, this)) {
    ui->setupUi(this);
    paintBox2->setObjectName(QStringLiteral("PaintBox2"));
    paintBox2->move(20, 2);
    paintBox2->setCursor(Qt::CrossCursor);
    paintBox2->setMouseTracking(true);
    paintBox2->installEventFilter(this);

    visibilityBoxes = {ui->CheckBox1, ui->CheckBox2,  ui->CheckBox3,  ui->CheckBox4,
                       ui->CheckBox5, ui->CheckBox6,  ui->CheckBox7,  ui->CheckBox8,
                       ui->CheckBox9, ui->CheckBox10, ui->CheckBox11, ui->CheckBox12};
    colourLabels = {ui->Label12, ui->Label13, ui->Label14, ui->Label15, ui->Label16, ui->Label17,
                    ui->Label31, ui->Label32, ui->Label33, ui->Label34, ui->Label35, ui->Label36};
    averagingBoxes = {ui->CheckBox13, ui->CheckBox14, ui->CheckBox15, ui->CheckBox16,
                      ui->CheckBox17};

    for (QScrollBar* bar : {ui->ScrollBar1, ui->ScrollBar2, ui->ScrollBar3}) {
        ConnectGuarded(bar, &QScrollBar::valueChanged, this, &GraphPage::ScrollBarChange);
    }
    ConnectGuarded(ui->Button18, &QPushButton::clicked, this, &GraphPage::Button18Click);
    ConnectGuarded(ui->Button19, &QPushButton::clicked, this, &GraphPage::Button19Click);
    ConnectGuarded(ui->Button10, &QPushButton::clicked, this, &GraphPage::Button10Click);
    ConnectGuarded(ui->Button12, &QPushButton::clicked, this, &GraphPage::Button12Click);
    ConnectGuarded(ui->Button21, &QPushButton::clicked, this, &GraphPage::Button21Click);
    ConnectGuarded(ui->Button7, &QPushButton::clicked, this, &GraphPage::Button7Click);
    ConnectGuarded(ui->Button5, &QPushButton::clicked, this, &GraphPage::Button5Click);
    ConnectGuarded(ui->ComboBox1, &QComboBox::activated, this, &GraphPage::ComboBox1Click);
    ConnectGuarded(ui->ComboBox2, &QComboBox::activated, this, &GraphPage::ComboBox2Click);
    for (QCheckBox* box : visibilityBoxes) {
        ConnectGuarded(box, &QCheckBox::clicked, this, [this, box] { CheckBoxClick(box); });
    }
    for (QCheckBox* box : averagingBoxes) {
        ConnectGuarded(box, &QCheckBox::clicked, this, [this, box] { CheckBoxClick(box); });
    }
    for (QLabel* label : colourLabels) {
        label->installEventFilter(this);
    }
}

GraphPage::~GraphPage() = default;

void GraphPage::SetMeasurementLoader(MeasurementLoader loader) {
    loadMeasurement = std::move(loader);
}

void GraphPage::TakeNewRun() {
    ComboBox1Click();
}

GraphScene GraphPage::Scene() const {
    GraphScene scene;
    scene.first = state.view.firstCurve.get();
    scene.second = state.view.secondCurve.get();
    for (std::size_t i = 0; i < scene.curves.size(); ++i) {
        scene.curves[i] = {visibilityBoxes[i]->isChecked(), FontColour(colourLabels[i])};
    }
    for (std::size_t i = 0; i < scene.averageWeights.size(); ++i) {
        scene.averageWeights[i] = averagingBoxes[i]->isChecked() ? 1 : 0;
    }
    scene.firstPosition = ui->ScrollBar1->value();
    scene.secondPosition = ui->ScrollBar2->value();
    scene.verticalPosition = ui->ScrollBar3->value();
    scene.verticalMax = ui->ScrollBar3->maximum();
    scene.scaleX = state.view.scaleX;
    scene.scaleY = state.view.scaleY;
    return scene;
}

bool GraphPage::AnyMeasurement() const {
    return state.view.firstCurve != nullptr || state.view.secondCurve != nullptr;
}

void GraphPage::RedrawGraph() {
    DrawGraph(paintBox2->Image(), Scene());
    paintBox2->update();
}

void GraphPage::ShowEdgeValues() {
    const int position = ui->ScrollBar3->value();
    const int max = ui->ScrollBar3->maximum();
    ui->Label43->setNum(TopEdgeValue(state.view.scaleY, position, max));
    ui->Label44->setNum(BottomEdgeValue(state.view.scaleY, position, max));
}

void GraphPage::Meritko() {
    ui->ScrollBar1->setMaximum(LastTimeOf(state.view.firstCurve));
    ui->ScrollBar2->setMaximum(LastTimeOf(state.view.secondCurve));
    ui->ScrollBar3->setMaximum(VerticalScrollMax(AnyMeasurement(), state.view.scaleY));
    ui->Label39->setText(
        Text(RatioText('X', state.view.zoomXNumerator, state.view.zoomXDenominator)));
    ui->Label40->setText(
        Text(RatioText('Y', state.view.zoomYNumerator, state.view.zoomYDenominator)));
    ui->Label42->setNum(RightEdgeMilliseconds(state.view.scaleX));
    ShowEdgeValues();
}

void GraphPage::ScrollBarChange() {
    RedrawGraph();
    ShowEdgeValues();
}

void GraphPage::Button18Click() {
    ZoomXIn(state);
    Meritko();
    RedrawGraph();
}

void GraphPage::Button19Click() {
    ZoomXOut(state);
    Meritko();
    RedrawGraph();
}

void GraphPage::Button10Click() {
    const bool wasOneToOne = VerticalRatioIsOne(state);
    ZoomYIn(state);
    if (wasOneToOne) {
        // Zooming in from 1:1 shows the values from 0 upward.
        const int max = VerticalScrollMax(true, state.view.scaleY);
        ui->ScrollBar3->setMaximum(max);
        ui->ScrollBar3->setValue(max);
    }
    Meritko();
    RedrawGraph();
}

void GraphPage::Button12Click() {
    ZoomYOut(state);
    Meritko();
    RedrawGraph();
}

void GraphPage::Button21Click() {
    ui->Label9->setText(QStringLiteral("0ms"));
    ui->Label10->setText(QStringLiteral("0"));
    ui->ScrollBar1->setValue(0);
    ui->ScrollBar2->setValue(0);
    ui->ScrollBar3->setValue(0);
    ResetZoom(state);
    Meritko();
    RedrawGraph();
}

std::unique_ptr<PressureCurve> GraphPage::LoadStored(int listSize, int selected) const {
    auto graf = std::make_unique<PressureCurve>();
    if (!loadMeasurement || !loadMeasurement(*graf, listSize - selected - 1)) {
        return nullptr;
    }
    return graf;
}

void GraphPage::FitVerticalRangeToMeasurements() {
    if (AnyMeasurement() && state.view.scaleY > 1.0f) {
        ui->ScrollBar3->setMaximum(VerticalScrollMax(true, state.view.scaleY));
    } else {
        ui->ScrollBar3->setValue(0);
        ui->ScrollBar3->setMaximum(0);
    }
}

void GraphPage::ComboBox1Click() {
    state.view.firstCurve.reset();
    const int selected = ui->ComboBox1->currentIndex();
    if (selected <= 0) {
        auto copy = std::make_unique<PressureCurve>();
        if (CopyCurve(copy.get(), state.run.curve.get())) {
            state.view.firstCurve = std::move(copy);
        }
    } else {
        state.view.firstCurve = LoadStored(ui->ComboBox1->count(), selected);
    }
    ui->ScrollBar1->setMaximum(LastTimeOf(state.view.firstCurve));
    FitVerticalRangeToMeasurements();
    RedrawGraph();
}

void GraphPage::ComboBox2Click() {
    state.view.secondCurve.reset();
    const int selected = ui->ComboBox2->currentIndex();
    if (selected > 0) {
        state.view.secondCurve = LoadStored(ui->ComboBox2->count(), selected);
    }
    ui->ScrollBar2->setMaximum(LastTimeOf(state.view.secondCurve));
    FitVerticalRangeToMeasurements();
    RedrawGraph();
}

void GraphPage::CheckBoxClick(QCheckBox* box) {
    if (box == ui->CheckBox6 || box == ui->CheckBox12) {
        // The averaging boxes can be changed only while an average is shown.
        const bool averageShown = ui->CheckBox6->isChecked() || ui->CheckBox12->isChecked();
        for (QCheckBox* averaging : averagingBoxes) {
            averaging->setEnabled(averageShown);
        }
    }
    RedrawGraph();
}

void GraphPage::LabelClick(QLabel* label) {
    QColorDialog colorDialog1(FontColour(label), this);
    colorDialog1.setObjectName(QStringLiteral("ColorDialog1"));
    if (colorDialog1.exec() == QDialog::Accepted) {
        SetFontColour(label, colorDialog1.selectedColor());
    }
    RedrawGraph();
}

void GraphPage::PaintBox2MouseMove(int x, int y) {
    ui->Label9->setText(QString::number(PointerMilliseconds(x, state.view.scaleX)) +
                        QStringLiteral("ms"));
    ui->Label10->setNum(
        PointerValue(y, state.view.scaleY, ui->ScrollBar3->value(), ui->ScrollBar3->maximum()));
}

void GraphPage::SetSaveButtonEnabled(bool enabled) {
    ui->Button5->setEnabled(enabled);
}

void GraphPage::Button5Click() {
    Q_EMIT SaveMeasurementRequested();
}

void GraphPage::FillMeasurementLists(const QStringList& entries) {
    ui->ComboBox1->clear();
    ui->ComboBox1->addItem(QStringLiteral("aktuální měření"));
    ui->ComboBox1->addItems(entries);
    ui->ComboBox2->clear();
    ui->ComboBox2->addItem(QStringLiteral("žádné"));
    ui->ComboBox2->addItems(entries);
    ui->ComboBox1->setCurrentIndex(0);
    ComboBox1Click();
    ui->ComboBox2->setCurrentIndex(0);
    ComboBox2Click();
}

void GraphPage::ResetMeasurementLists() {
    // The curves follow what the lists show, so neither keeps a stored
    // measurement that is no longer offered.
    FillMeasurementLists({});
}

void GraphPage::ClearHorizontalScrollRanges() {
    ui->ScrollBar1->setMaximum(0);
    ui->ScrollBar2->setMaximum(0);
}

void GraphPage::Button7Click() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog printDialog(&printer, this);
    printDialog.setObjectName(QStringLiteral("PrintDialog1"));
    printDialog.setOptions(QAbstractPrintDialog::PrintToFile |
                           QAbstractPrintDialog::PrintShowPageSize);
    if (printDialog.exec() != QDialog::Accepted) {
        return;
    }
    printer.setResolution(printResolution);
    std::optional<QString> header;
    if (state.session.patientLoaded) {
        header = PrintHeader(state.session.patient);
    }
    PrintGraph(printer, paintBox2->Image(), header);
}

bool GraphPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == paintBox2 && event->type() == QEvent::MouseMove) {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        RunGuarded(paintBox2, [&] { PaintBox2MouseMove(position.x(), position.y()); });
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (label != nullptr && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            RunGuarded(label, [&] { LabelClick(label); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
