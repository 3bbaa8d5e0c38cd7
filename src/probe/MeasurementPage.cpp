#include "MeasurementPage.h"

#include "core/AppState.h"
#include "core/PaintBox.h"

MeasurementPage::MeasurementPage(AppState& appState, QImage& liveBitmap, QWidget* parent)
    : QWidget(parent), state(appState), paintBox1(new PaintBox(liveBitmap, this)) {
    setObjectName(QStringLiteral("TabSheet3"));
    paintBox1->setObjectName(QStringLiteral("PaintBox1"));
    paintBox1->move(20, 2);
}
