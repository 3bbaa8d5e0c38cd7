#pragma once

#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "probe/MeasurementPage.h"
#include "widgets/PaintBox.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

// Stands in for the main window around the measurement page: it owns the
// live display's image and runs one sampling step for each tick event, as
// the main window does.
class PageHost : public QWidget {
public:
    PageHost(const Session& session, MeasurementRun& run)
        : liveBitmap(MakeDisplayImage()),
          page(new MeasurementPage(session, run, liveBitmap, this)) {
        ClearDisplay(page->LiveDisplay());
    }

    MeasurementPage& Page() { return *page; }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            page->SamplingStep();
            return true;
        }
        return QWidget::event(e);
    }

private:
    QImage liveBitmap;
    MeasurementPage* page;
};
