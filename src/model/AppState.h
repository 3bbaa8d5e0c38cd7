#pragma once

#include "GraphView.h"
#include "MeasurementRun.h"
#include "Session.h"

// The session, the run and the graph view together, as the main window
// holds them. Only the user-interface thread touches them.
struct AppState {
    Session session;
    MeasurementRun run;
    GraphView view;

    // The values the main window sets when it is built. The graph scales
    // are set by the graph view's reset, which the main window runs next.
    void SetStartValues();
};
