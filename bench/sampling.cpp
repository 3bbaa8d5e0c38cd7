// A 20-second measurement run with the simulated probe, through the real
// tick thread and event loop while the live display draws, then, as the
// floor on this machine, the same time of a bare clock_nanosleep loop on
// 10 ms absolute deadlines. Prints one figure per line.

#include "model/AppState.h"
#include "model/MessageService.h"
#include "platform/Clock.h"
#include "platform/DemoPressureCurves.h"
#include "platform/SimulatedProbe.h"
#include "probe/MeasurementPage.h"
#include "probe/ProbePort.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr std::int64_t period = 10'000'000;
constexpr int runSeconds = 20;
constexpr double nominalReadoutMicroseconds = 440.0;
// The readout ends with a 10 µs wait after the last clock edge.
constexpr std::int64_t lastWait = 10'000;

class SilentMessages : public MessageService {
public:
    MessageAnswer Show(const Message& message) override { return message.defaultAnswer; }
    void Beep() override {}
};

// The simulated probe, with the start and end of every readout noted: it
// starts with RTS off and ends 10 µs after the sixteenth falling DTR edge.
class TimedProbe : public ModemLines {
public:
    explicit TimedProbe(SimulatedProbe& lines) : probe(lines) {}
    bool Open(std::string_view name) override { return probe.Open(name); }
    void Close() override { probe.Close(); }
    bool IsOpen() const override { return probe.IsOpen(); }
    void SetRts(bool on) override {
        if (!on) {
            started = MonotonicNanoseconds();
            fallingEdges = 0;
        }
        probe.SetRts(on);
    }
    void SetDtr(bool on) override {
        probe.SetDtr(on);
        if (!on && ++fallingEdges == 16) {
            const std::int64_t ended = MonotonicNanoseconds() + lastWait;
            durations.push_back(ended - started);
            ends.push_back(ended);
        }
    }
    void SetBreak(bool on) override { probe.SetBreak(on); }
    std::uint32_t ReadStatus() override { return probe.ReadStatus(); }

    std::vector<std::int64_t> durations;
    std::vector<std::int64_t> ends;

private:
    SimulatedProbe& probe;
    std::int64_t started = 0;
    int fallingEdges = 0;
};

// The main window's part in a run: one sampling step per tick event, timed.
class Host : public QWidget {
public:
    Host(const Session& session, MeasurementRun& run)
        : liveBitmap(MakeDisplayImage()),
          page(new MeasurementPage(session, run, liveBitmap, this)) {
        ClearDisplay(page->LiveDisplay());
        resize(640, 460);
    }
    MeasurementPage& Page() { return *page; }

    std::vector<std::int64_t> stepStarts;
    std::vector<std::int64_t> stepDurations;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            const std::int64_t start = MonotonicNanoseconds();
            page->SamplingStep();
            stepStarts.push_back(start);
            stepDurations.push_back(MonotonicNanoseconds() - start);
            return true;
        }
        return QWidget::event(e);
    }

private:
    QImage liveBitmap;
    MeasurementPage* page;
};

double Percentile(std::vector<std::int64_t> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return double(values[index]);
}

void PrintSpread(const char* name, const std::vector<std::int64_t>& ns) {
    std::printf("%s_p50: %.1f us\n", name, Percentile(ns, 0.50) / 1e3);
    std::printf("%s_p99: %.1f us\n", name, Percentile(ns, 0.99) / 1e3);
    std::printf("%s_max: %.1f us\n", name, Percentile(ns, 1.0) / 1e3);
}

std::vector<std::int64_t> BareSleepLateness(int ticks) {
    std::vector<std::int64_t> lateness;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (int i = 0; i < ticks; ++i) {
        deadline.tv_nsec += period;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_nsec -= 1'000'000'000;
            ++deadline.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        const std::int64_t due = std::int64_t(deadline.tv_sec) * 1'000'000'000 + deadline.tv_nsec;
        lateness.push_back(MonotonicNanoseconds() - due);
    }
    return lateness;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    SilentMessages messages;
    ScopedMessageService messageScope(messages);

    AppState state;
    state.SetStartValues();
    state.run.portName.Set("COM1");
    state.session.doctor.timeAxisSeconds = runSeconds;
    SimulatedProbe simulated([curves = DemoPressureCurves()]() mutable { return curves.Now(); });
    TimedProbe lines(simulated);
    ProbePort port(lines);
    Host host(state.session, state.run);
    host.Page().AttachProbe(port, true);
    host.show();

    bool ended = false;
    QObject::connect(&host.Page(), &MeasurementPage::RunEnded, &host, [&] { ended = true; });
    auto* start = host.Page().findChild<QPushButton*>(QStringLiteral("Button4"));
    start->click();
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The timer starts right after the run's first readout; tick n (from
    // 0) is due n + 1 periods later.
    const std::int64_t ticksFrom = lines.ends.front();
    std::vector<std::int64_t> latency;
    int late = 0;
    for (std::size_t n = 0; n < host.stepStarts.size(); ++n) {
        const std::int64_t lateness =
            host.stepStarts[n] - (ticksFrom + std::int64_t(n + 1) * period);
        latency.push_back(std::max<std::int64_t>(lateness, 0));
        if (lateness > period) {
            ++late;
        }
    }
    std::size_t samples = 0;
    for (state.run.curve->Rewind(); !state.run.curve->AtEnd(); state.run.curve->Next()) {
        ++samples;
    }
    const std::size_t expected = std::size_t(runSeconds) * 100 + 1;
    // The run's first readout, before the timer starts, is not a step's.
    std::vector<std::int64_t> readouts(lines.durations.begin() + 1, lines.durations.end());

    std::printf("samples_recorded: %zu samples\n", samples);
    std::printf("samples_lost: %zu samples\n", expected - std::min(expected, samples));
    PrintSpread("tick_to_step", latency);
    PrintSpread("step_duration", host.stepDurations);
    const double readoutP50 = Percentile(readouts, 0.5) / 1e3;
    std::printf("readout_p50: %.1f us\n", readoutP50);
    std::printf("readout_ratio_to_nominal: %.3f x\n", readoutP50 / nominalReadoutMicroseconds);
    std::printf("steps_over_10ms_late: %d steps\n", late);

    const std::vector<std::int64_t> floor = BareSleepLateness(int(expected));
    PrintSpread("bare_sleep_lateness", floor);
    const double floorP99 = Percentile(floor, 0.99);
    std::printf("tick_to_step_p99_ratio_to_bare: %.2f x\n",
                floorP99 > 0 ? Percentile(latency, 0.99) / floorP99 : 0.0);
    return 0;
}
