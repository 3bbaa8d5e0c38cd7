#pragma once

#include "maintenance/Backup.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

class QThread;

// One piece of maintenance work run on a thread of its own, so that the
// interface stays responsive, with its progress read from the interface
// thread. One piece at a time.
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(const MaintenanceProgress& progress)>;

    explicit BackgroundTask(QObject* parent);
    // Waits for work in progress: it may be exchanging data/.
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    bool IsRunning() const { return thread != nullptr; }

    // Starts the work; nothing when work is running already.
    void Start(Work work);

    struct Progress {
        std::uint64_t done = 0;
        std::uint64_t total = 0; // 0 while the work has not said
    };
    Progress LastProgress() const { return {done.load(), total.load()}; }

Q_SIGNALS:
    // On the interface thread, once the work has returned. What the work
    // threw then goes to the program's handler of escaped exceptions.
    void Finished();

private:
    void End();

    QThread* thread = nullptr;
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::exception_ptr failure;
};
