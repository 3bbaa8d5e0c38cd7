/*
 * Tests whether a port can keep the probe's fixed readout rhythm, and describes the result in
 * Czech. TestPort opens the port and takes up to the requested number of readouts, each slept to
 * its own slot deadline on the given clock. It records how long each readout took and counts the
 * late ones. JudgePort turns the result into one verdict. PortTestReport writes the device line,
 * the timing figures when any readout was made, and the verdict line.
 */
#include "PortTest.h"

#include "PortFailureText.h"
#include "ReadProbe.h"
#include "ReadoutThread.h"
#include "model/Cp1250.h"
#include "probe/ProbePort.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The nearest-rank percentile of sorted times.
std::int64_t Percentile(const std::vector<std::int64_t>& sorted, int percent) {
    if (sorted.empty()) {
        return 0;
    }
    // The nearest rank rounds up. For 200 times at 99 percent, rank = (19800 + 99) / 100 = 198,
    // which is index 197. With a single time, every percentile is that time.
    const std::size_t rank = (sorted.size() * std::size_t(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

QString Milliseconds(std::int64_t nanoseconds) {
    // The Czech locale writes a decimal comma: 1500000 ns shows as "1,50 ms".
    return QLocale(QLocale::Czech).toString(double(nanoseconds) / 1e6, 'f', 2) +
           QStringLiteral(" ms");
}

QString KindText(const SerialDevice& device) {
    switch (device.kind) {
    case SerialDevice::Kind::Missing:
        return QStringLiteral("zařízení neexistuje");
    case SerialDevice::Kind::Uart:
        return QStringLiteral("sériový port na základní desce (UART)");
    case SerialDevice::Kind::PciUart:
        return QStringLiteral("sériový port na kartě PCI/PCIe (UART)");
    case SerialDevice::Kind::UsbAdapter:
        return QStringLiteral("USB adaptér");
    case SerialDevice::Kind::PseudoTerminal:
        return QStringLiteral("pseudoterminál, bez modemových linek");
    case SerialDevice::Kind::Simulated:
        return QStringLiteral("simulovaná sonda");
    case SerialDevice::Kind::Other:
        return QStringLiteral("jiné zařízení než sériový port");
    }
    return {};
}

QString DeviceLine(const PortTestResult& result) {
    const SerialDevice& device = result.device;
    QString line = QStringLiteral("Port %1").arg(Cp1250::Decode(result.portName));
    // A simulated probe has no device path to show.
    if (device.kind != SerialDevice::Kind::Simulated && !device.path.empty()) {
        line += QStringLiteral(": %1").arg(QString::fromStdString(device.path));
        // The resolved path is added only when it differs, as for a link that points to the real
        // device.
        if (!device.resolvedPath.empty() && device.resolvedPath != device.path) {
            line += QStringLiteral(" → %1").arg(QString::fromStdString(device.resolvedPath));
        }
    }
    line += QStringLiteral(", ") + KindText(device);
    if (!device.driver.empty()) {
        line += QStringLiteral(" (ovladač %1)").arg(QString::fromStdString(device.driver));
    }
    if (device.noChip) {
        line += QStringLiteral(", systém za ním žádný obvod nenašel");
    }
    return line;
}

QString VerdictLine(const PortTestResult& result) {
    switch (JudgePort(result)) {
    case PortVerdict::Usable:
        return QStringLiteral("Výsledek: port je pro měření použitelný.");
    case PortVerdict::Failed:
        return QStringLiteral("Výsledek: port pro měření použitelný není. ") +
               PortFailureText(result.portName, result.failure);
    case PortVerdict::TooSlow:
        return QStringLiteral("Výsledek: port pro měření použitelný není: odečet trvá příliš "
                              "dlouho (99. percentil %1, smí nejvýše %2). Tak pomalý bývá USB "
                              "adaptér nebo port virtuálního počítače; použijte sériový port na "
                              "základní desce nebo na kartě PCI/PCIe.")
            .arg(Milliseconds(result.percentile99Nanoseconds), Milliseconds(slotNanoseconds / 2));
    case PortVerdict::HeldBack:
        return QStringLiteral("Výsledek: port pro měření použitelný není: počítač zdržel %1 z %2 "
                              "odečtů. Ukončete jiné programy nebo zapněte realtime prioritu a "
                              "test opakujte.")
            .arg(result.late)
            .arg(result.readoutsMade);
    }
    return {};
}

} // namespace

PortTestResult TestPort(ProbePort& port, std::string_view portName, int readouts,
                        TickClock& clock) {
    PortTestResult result;
    result.portName = std::string(portName);
    result.device = port.Describe(portName);
    result.readoutsWanted = readouts;
    if (!port.Open(portName)) {
        result.failure = port.Failure();
        return result;
    }
    std::vector<std::int64_t> times;
    // A negative count reserves nothing, and the loop then runs no slot.
    times.reserve(std::size_t(std::max(readouts, 0)));
    const std::atomic<bool> stop{false};
    const std::int64_t start = clock.Now();
    // The test stops starting readouts after twice its nominal length, so overrunning readouts
    // cannot stretch it further. Example: 500 readouts stop once 1000 slots have passed.
    const std::int64_t giveUpAt = start + 2 * std::int64_t(readouts) * slotNanoseconds;
    for (int slot = 0; slot < readouts && clock.Now() < giveUpAt; ++slot) {
        // Deadlines count from the start, not from the previous readout, so one late readout does
        // not shift the later slots.
        const std::int64_t due = start + (slot + 1) * slotNanoseconds;
        clock.SleepUntil(due, stop);
        const std::int64_t began = clock.Now();
        const bool read = ReadProbe(port).has_value();
        const std::int64_t ended = clock.Now();
        if (!read) {
            result.failure = port.Failure();
            // A failed read with no fault recorded by the port is marked LineFailed, so JudgePort
            // still sees a failure.
            if (result.failure.fault == PortFault::None) {
                result.failure.fault = PortFault::LineFailed;
            }
            break;
        }
        times.push_back(ended - began);
        // A readout is late when ReadLate judges it so from its due and start times, or when it
        // ended more than one slot after its due time.
        if (ReadLate(TimedReadout{std::uint32_t(slot), due, began, {}}) ||
            ended - due > slotNanoseconds) {
            ++result.late;
        }
    }
    port.Close();
    result.readoutsMade = int(times.size());
    // Sorting is needed by Percentile and makes back() the maximum.
    std::sort(times.begin(), times.end());
    result.medianNanoseconds = Percentile(times, 50);
    result.percentile99Nanoseconds = Percentile(times, 99);
    result.maximumNanoseconds = times.empty() ? 0 : times.back();
    return result;
}

PortVerdict JudgePort(const PortTestResult& result) {
    // The checks run in order: failure, then speed, then lateness. Only the first that applies
    // becomes the verdict.
    if (result.failure.fault != PortFault::None || result.readoutsMade == 0) {
        return PortVerdict::Failed;
    }
    // The 99th percentile of readout time must fit within half a slot.
    if (result.percentile99Nanoseconds > slotNanoseconds / 2) {
        return PortVerdict::TooSlow;
    }
    // More than 1% late counts as held back. With 1000 readouts, 10 late passes and 11 does not.
    if (std::int64_t(result.late) * 100 > result.readoutsMade) {
        return PortVerdict::HeldBack;
    }
    return PortVerdict::Usable;
}

QString PortTestReport(const PortTestResult& result) {
    QStringList lines{DeviceLine(result)};
    // With no readout made, all the timing figures would be zero, so only the device and verdict
    // lines are shown.
    if (result.readoutsMade > 0) {
        lines << QStringLiteral("Odečtů sondy: %1 z %2 v rytmu 10 ms")
                     .arg(result.readoutsMade)
                     .arg(result.readoutsWanted)
              << QStringLiteral("Doba odečtu: medián %1, 99. percentil %2, nejvíce %3")
                     .arg(Milliseconds(result.medianNanoseconds),
                          Milliseconds(result.percentile99Nanoseconds),
                          Milliseconds(result.maximumNanoseconds))
              << QStringLiteral("Na odečet je %1; protokol sám v něm čeká %2 (medián je %3× tolik)")
                     .arg(Milliseconds(slotNanoseconds), Milliseconds(protocolWaitNanoseconds),
                          QLocale(QLocale::Czech)
                              .toString(double(result.medianNanoseconds) /
                                            double(protocolWaitNanoseconds),
                                        'f', 1))
              << QStringLiteral("Odečtů pozdě: %1").arg(result.late);
    }
    lines << VerdictLine(result);
    return lines.join(QLatin1Char('\n'));
}
