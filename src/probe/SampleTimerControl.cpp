#include "SampleTimerControl.h"

#include "model/MeasurementRun.h"
#include "platform/TickThread.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

void StartSampleTimer(SampleTimer& timer, TickThread& ticks, QObject* mainWindow) {
    if (timer.timerId != 0) {
        StopSampleTimer(timer, ticks);
    }
    timer.timerId =
        ticks.Start(std::chrono::milliseconds(10), [mainWindow] { SampleTimerTick(mainWindow); });
    timer.measuring = timer.timerId != 0;
}

void StopSampleTimer(SampleTimer& timer, TickThread& ticks) {
    timer.measuring = false;
    if (timer.timerId != 0) {
        ticks.Stop();
        timer.timerId = 0;
    }
}

void SampleTimerTick(QObject* mainWindow) {
    QCoreApplication::postEvent(mainWindow, new QEvent(QEvent::User));
}
