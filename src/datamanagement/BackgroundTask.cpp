/*
 * Runs the work on a QThread created for each Start. The progress callback stores into atomics
 * that the interface thread reads, and any exception is kept in failure. When the thread finishes,
 * End runs on the interface thread through a queued connection: it deletes the thread, emits
 * Finished and only then rethrows the failure under RunGuarded.
 */
#include "BackgroundTask.h"

#include "widgets/Guarded.h"

#include <QThread>

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {}

BackgroundTask::~BackgroundTask() {
    if (thread != nullptr) {
        thread->wait();
        delete thread;
    }
}

void BackgroundTask::Start(Work work) {
    if (thread != nullptr) {
        return;
    }
    done = 0;
    total = 0;
    failure = nullptr;
    thread = QThread::create([this, work = std::move(work)] {
        try {
            work([this](std::uint64_t workDone, std::uint64_t workTotal) {
                done = workDone;
                total = workTotal;
            });
        } catch (...) {
            failure = std::current_exception();
        }
    });
    connect(thread, &QThread::finished, this, &BackgroundTask::End);
    thread->start();
}

void BackgroundTask::End() {
    thread->wait();
    delete thread;
    thread = nullptr;
    Q_EMIT Finished();
    if (failure) {
        RunGuarded(this, [this] { std::rethrow_exception(std::exchange(failure, nullptr)); });
    }
}
