#pragma once

#include "measurement/MeasurementPage.h"
#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "widgets/PaintBox.h"

#include <QImage>
#include <QWidget>

// Stands in for the main window around the measurement page: it owns the
// live display's image.
class PageHost : public QWidget {
public:
    PageHost(const Session& session, MeasurementRun& run)
        : liveBitmap(MakeDisplayImage()),
          page(new MeasurementPage(session, run, liveBitmap, this)) {
        ClearDisplay(page->LiveDisplay());
    }

    MeasurementPage& Page() { return *page; }

private:
    QImage liveBitmap;
    MeasurementPage* page;
};
