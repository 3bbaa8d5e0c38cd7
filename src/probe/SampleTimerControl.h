#pragma once

class QObject;
class TickThread;
struct SampleTimer;

// The periodic 10 ms timer of a measurement run. Its ticks reach the
// user-interface thread as events posted to the main window, which runs
// one sampling step for each.

// Starts the ticks; a running timer is stopped first. The timer is
// measuring only when its thread could be started.
void StartSampleTimer(SampleTimer& timer, TickThread& ticks, QObject* mainWindow);

// Stops the ticks; none is posted after this returns.
void StopSampleTimer(SampleTimer& timer, TickThread& ticks);

// Runs on the tick thread: posts the sampling event to the main window and
// touches nothing else.
void SampleTimerTick(QObject* mainWindow);
