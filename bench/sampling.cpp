// Two 20-second measurement runs with the simulated probe, through the real
// readout thread and event loop while the live display draws: one
// undisturbed, one with the interface thread blocked for 50 ms every 500 ms
// and once for 2 s. Alongside each, as the floor on this machine under the
// same load, a bare clock_nanosleep loop on the same 10 ms deadlines at the
// readout's priority. Then, as the measure of how unevenly the machine
// itself treats two threads, two bare timers alone. Prints one figure per
// line; the stalled run's names begin with "stall_", the pair's "pair_". Runs at the program's
// default high priority, or with the argument "realtime" at the probe settings' realtime choice.

#include "measurement/MeasurementPage.h"
#include "model/AppState.h"
#include "model/MessageService.h"
#include "platform/Clock.h"
#include "platform/DemoPressureCurves.h"
#include "platform/RunPriority.h"
#include "platform/SimulatedProbe.h"
#include "probe/ProbePort.h"
#include "probe/ProbeRun.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t period = 10'000'000;
constexpr int runSeconds = 20;
constexpr std::size_t slots = std::size_t(runSeconds) * 100 + 1;
constexpr double nominalReadoutMicroseconds = 440.0;
constexpr std::int64_t lateLimit = 2'000'000;
// The readout ends with a 10 µs wait after the last clock edge.
constexpr std::int64_t lastWait = 10'000;

class SilentMessages : public MessageService {
public:
    MessageAnswer Show(const Message& message) override { return message.defaultAnswer; }
    void Beep() override {}
};

// The monotonic clock, with every deadline the readout thread sleeps to
// noted. Room is made up front: the readout thread must not allocate.
class NotingClock : public MonotonicTickClock {
public:
    NotingClock() { deadlines.reserve(2 * slots); }
    void SleepUntil(std::int64_t deadline, const std::atomic<bool>& stop) override {
        if (deadlines.empty()) {
            firstDeadline = deadline;
        }
        if (deadlines.size() < deadlines.capacity()) {
            deadlines.push_back(deadline);
        }
        MonotonicTickClock::SleepUntil(deadline, stop);
    }
    std::vector<std::int64_t> deadlines;
    std::atomic<std::int64_t> firstDeadline{0};
};

// The simulated probe, with the start and end of every readout noted: it
// starts with RTS off and ends 10 µs after the sixteenth falling DTR edge.
class TimedProbe : public ModemLines {
public:
    explicit TimedProbe(SimulatedProbe& lines) : probe(lines) {
        starts.reserve(slots + 1);
        durations.reserve(slots + 1);
    }
    [[nodiscard]] bool Open(std::string_view name) override { return probe.Open(name); }
    void Close() override { probe.Close(); }
    bool IsOpen() const override { return probe.IsOpen(); }
    [[nodiscard]] bool SetRts(bool on) override {
        if (!on) {
            started = MonotonicNanoseconds();
            starts.push_back(started);
            fallingEdges = 0;
        }
        return probe.SetRts(on);
    }
    [[nodiscard]] bool SetDtr(bool on) override {
        const bool done = probe.SetDtr(on);
        if (!on && ++fallingEdges == 16) {
            durations.push_back(MonotonicNanoseconds() + lastWait - started);
        }
        return done;
    }
    [[nodiscard]] bool SetBreak(bool on) override { return probe.SetBreak(on); }
    [[nodiscard]] std::optional<std::uint32_t> ReadStatus() override { return probe.ReadStatus(); }
    PortFailure Failure() const override { return probe.Failure(); }
    SerialDevice Describe(std::string_view name) const override { return probe.Describe(name); }

    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> durations;

private:
    SimulatedProbe& probe;
    std::int64_t started = 0;
    int fallingEdges = 0;
};

// The main window's part in a run: the live display's image and the page.
class Host : public QWidget {
public:
    Host(const Session& session, MeasurementRun& run)
        : liveBitmap(MakeDisplayImage()),
          page(new MeasurementPage(session, run, liveBitmap, this)) {
        ClearDisplay(page->LiveDisplay());
        resize(640, 460);
    }
    MeasurementPage& Page() { return *page; }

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

std::size_t CountOver(const std::vector<std::int64_t>& values, std::int64_t limit) {
    return std::size_t(
        std::count_if(values.begin(), values.end(), [limit](std::int64_t v) { return v > limit; }));
}

class Printer {
public:
    explicit Printer(std::string namePrefix) : prefix(std::move(namePrefix)) {}
    void Figure(const char* name, double value, const char* format, const char* unit) const {
        std::printf("%s%s: ", prefix.c_str(), name);
        std::printf(format, value);
        std::printf(" %s\n", unit);
    }
    void Spread(const char* name, const std::vector<std::int64_t>& ns) const {
        const std::string base(name);
        Figure((base + "_p50_us").c_str(), Percentile(ns, 0.50) / 1e3, "%.1f", "us");
        Figure((base + "_p99_us").c_str(), Percentile(ns, 0.99) / 1e3, "%.1f", "us");
        Figure((base + "_max_us").c_str(), Percentile(ns, 1.0) / 1e3, "%.1f", "us");
    }

private:
    std::string prefix;
};

// A bare timer on 10 ms deadlines from the first one `firstDeadline`
// gives (0 while it is not known yet), on a thread of its own at the
// readout's priority: how late a thread that only sleeps wakes meanwhile.
// With `busyNanoseconds` it then keeps its processor as long as a readout
// does.
class BareTimer {
public:
    BareTimer(std::function<std::int64_t()> firstDeadline, std::int16_t priorityMode,
              std::int64_t busyNanoseconds = 0) {
        lateness.reserve(slots);
        thread = std::thread(
            [this, firstDeadline = std::move(firstDeadline), priorityMode, busyNanoseconds] {
                SetReadoutPriority(priorityMode);
                std::int64_t due = 0;
                while ((due = firstDeadline()) == 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
                for (std::size_t n = 0; n < slots; ++n, due += period) {
                    const timespec deadline{time_t(due / 1'000'000'000), long(due % 1'000'000'000)};
                    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
                    const std::int64_t woken = MonotonicNanoseconds();
                    lateness.push_back(woken - due);
                    while (MonotonicNanoseconds() - woken < busyNanoseconds) {
                    }
                }
            });
    }
    // Waits for the last deadline.
    std::vector<std::int64_t> Lateness() {
        thread.join();
        return lateness;
    }

private:
    std::vector<std::int64_t> lateness;
    std::thread thread;
};

// How many slots the first was late for by more than 2 ms while the second
// was on time.
std::size_t LateAlone(const std::vector<std::int64_t>& first,
                      const std::vector<std::int64_t>& second) {
    std::size_t count = 0;
    for (std::size_t n = 0; n < first.size() && n < second.size(); ++n) {
        if (first[n] > lateLimit && second[n] <= lateLimit) {
            ++count;
        }
    }
    return count;
}

// Holds up the interface thread the way a slow repaint or a busy handler
// would: 50 ms every 500 ms, and once, halfway through, 2 s.
class InterfaceStalls {
public:
    InterfaceStalls() {
        timer.setInterval(500);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const bool longOne = ++stalls == 20;
            const std::int64_t start = MonotonicNanoseconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(longOne ? 2000 : 50));
            blocked += MonotonicNanoseconds() - start;
        });
        timer.start();
    }
    std::int64_t Blocked() const { return blocked; }

private:
    QTimer timer;
    int stalls = 0;
    std::int64_t blocked = 0;
};

void MeasureRun(bool stalled, std::int32_t priorityMode) {
    AppState state;
    state.SetStartValues();
    state.run.priorityMode = priorityMode;
    state.run.portName.Set("COM1");
    state.session.doctor.timeAxisSeconds = runSeconds;
    SimulatedProbe simulated([curves = DemoPressureCurves()]() mutable { return curves.Now(); });
    TimedProbe lines(simulated);
    ProbePort port(lines);
    NotingClock clock;
    Host host(state.session, state.run);
    host.Page().AttachProbe(port, true);
    host.Page().UseReadoutClock(clock);
    host.show();

    bool ended = false;
    std::uint32_t reportedLate = 0;
    QObject::connect(&host.Page(), &MeasurementPage::RunEnded, &host, [&] { ended = true; });
    QObject::connect(&host.Page().Run(), &ProbeRun::Ended, &host,
                     [&](const RunEnding& ending) { reportedLate = ending.samplesReadLate; });
    auto* start = host.Page().findChild<QPushButton*>(QStringLiteral("Button4"));
    std::int64_t blocked = 0;
    BareTimer bare([&clock] { return clock.firstDeadline.load(); },
                   std::int16_t(state.run.priorityMode));
    {
        std::unique_ptr<InterfaceStalls> stalls;
        start->click();
        if (stalled) {
            stalls = std::make_unique<InterfaceStalls>();
        }
        while (!ended) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        blocked = stalls ? stalls->Blocked() : 0;
    }

    // Readout n + 1 is slot n's; readout 0 only brings the lines to rest.
    std::vector<std::int64_t> tickToReadout;
    for (std::size_t n = 0; n + 1 < lines.starts.size() && n < clock.deadlines.size(); ++n) {
        tickToReadout.push_back(lines.starts[n + 1] - clock.deadlines[n]);
    }
    const std::size_t samples = state.run.curve->size();
    const std::vector<std::int64_t> readouts(lines.durations.begin() + 1, lines.durations.end());
    const std::vector<std::int64_t> floor = bare.Lateness();

    const Printer print(stalled ? "stall_" : "");
    print.Figure("interface_blocked_ms", double(blocked) / 1e6, "%.0f", "ms");
    print.Figure("samples_recorded", double(samples), "%.0f", "samples");
    print.Figure("samples_lost", double(slots - std::min(slots, samples)), "%.0f", "samples");
    print.Spread("tick_to_readout", tickToReadout);
    print.Figure("samples_late_over_2ms", double(CountOver(tickToReadout, lateLimit)), "%.0f",
                 "samples");
    print.Figure("samples_late_reported_by_run", double(reportedLate), "%.0f", "samples");
    const double readoutP50 = Percentile(readouts, 0.5) / 1e3;
    print.Figure("readout_p50", readoutP50, "%.1f", "us");
    print.Figure("readout_ratio_to_nominal", readoutP50 / nominalReadoutMicroseconds, "%.3f", "x");
    print.Spread("bare_sleep_lateness", floor);
    print.Figure("bare_late_over_2ms", double(CountOver(floor, lateLimit)), "%.0f", "ticks");
    print.Figure("samples_late_over_2ms_bare_on_time", double(LateAlone(tickToReadout, floor)),
                 "%.0f", "samples");
    print.Figure("bare_late_over_2ms_readout_on_time", double(LateAlone(floor, tickToReadout)),
                 "%.0f", "ticks");
    const double floorP99 = Percentile(floor, 0.99);
    print.Figure("tick_to_readout_p99_ratio_to_bare",
                 floorP99 > 0 ? Percentile(tickToReadout, 0.99) / floorP99 : 0.0, "%.2f", "x");
    std::fflush(stdout);
}

// The machine's own unevenness between two threads: two bare timers on the
// same deadlines with no run, the first busy after each wake-up as long as
// a readout. Where one is late by more than 2 ms while the other is on
// time, the machine held back that thread alone, not the program.
void MeasureBarePair(std::int16_t priorityMode) {
    const std::int64_t start = MonotonicNanoseconds() + period;
    const auto nominalReadout = std::int64_t(nominalReadoutMicroseconds * 1e3);
    BareTimer busy([start] { return start; }, priorityMode, nominalReadout);
    BareTimer idle([start] { return start; }, priorityMode);
    const std::vector<std::int64_t> busyLateness = busy.Lateness();
    const std::vector<std::int64_t> idleLateness = idle.Lateness();
    const Printer print("pair_");
    print.Spread("busy_lateness", busyLateness);
    print.Spread("idle_lateness", idleLateness);
    print.Figure("busy_late_over_2ms_idle_on_time", double(LateAlone(busyLateness, idleLateness)),
                 "%.0f", "ticks");
    print.Figure("idle_late_over_2ms_busy_on_time", double(LateAlone(idleLateness, busyLateness)),
                 "%.0f", "ticks");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    SilentMessages messages;
    ScopedMessageService messageScope(messages);
    // The program's default is the high priority; "realtime" measures the
    // probe settings' realtime choice instead.
    const bool realtime = argc > 1 && std::string(argv[1]) == "realtime";
    const std::int32_t priorityMode = realtime ? 0 : 1;
    std::printf("priority_mode: %d\n", priorityMode);
    MeasureRun(false, priorityMode);
    MeasureRun(true, priorityMode);
    MeasureBarePair(std::int16_t(priorityMode));
    return 0;
}
