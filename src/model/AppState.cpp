/*
 * Resets the session and then the run; the graph view is left to its own reset.
 */
#include "AppState.h"

void AppState::SetStartValues() {
    session.SetStartValues();
    run.SetStartValues();
}
