#include "GraphPage.h"

#include "core/AppState.h"
#include "core/PaintBox.h"

GraphPage::GraphPage(AppState& appState, QImage& graphBitmap, QWidget* parent)
    : QWidget(parent), state(appState), paintBox2(new PaintBox(graphBitmap, this)) {
    setObjectName(QStringLiteral("TabSheet4"));
    paintBox2->setObjectName(QStringLiteral("PaintBox2"));
    paintBox2->move(20, 2);
    paintBox2->setCursor(Qt::CrossCursor);
}
