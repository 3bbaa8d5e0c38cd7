#pragma once

#include "GraphView.h"
#include "MeasurementRun.h"
#include "Session.h"

// The three owners of the program's state, as start-up creates them for
// the main window, which hands each page and dialog only the parts it uses.
// Only the user-interface thread touches them.
struct AppState {
    Session session;
    MeasurementRun run;
    GraphView view;

    // The values the main window sets when it is built. The graph scales
    // are set by the graph view's reset, which the main window runs next.
    void SetStartValues();
};
