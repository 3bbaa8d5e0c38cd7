// What storing a measurement costs now that a save is flushed to the disk:
// the store steps for a 6-second and a 99-second run, against writing the
// same three files without flushing anything, as the floor on this disk.
// Runs in the working directory, which must be on the disk to be measured
// (not a RAM file system). Prints one figure per line.

#include "SilentMessages.h"
#include "model/MeasurementRun.h"
#include "model/PressureCurve.h"
#include "model/Session.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "store/MeasurementStore.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int savesPerFigure = 40;

std::unique_ptr<PressureCurve> Run(int seconds) {
    auto curve = std::make_unique<PressureCurve>();
    for (int t = 0; t <= seconds * 100; ++t) {
        const auto v = std::uint16_t(t % 256);
        curve->Append(std::uint16_t(t), v, v, v, v, v);
    }
    return curve;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Step> double MedianMilliseconds(Step step) {
    std::vector<double> times;
    for (int i = 0; i < savesPerFigure; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    return Median(times);
}

void WriteUnflushed(const std::string& path, std::size_t size) {
    const std::string bytes(size, 'x');
    FileHandle file =
        FileHandle::Open(path, FileHandle::Access::ReadWrite, FileHandle::Creation::CreateIfMissing,
                         FileHandle::Sharing::Exclusive);
    file.Write(bytes.data(), bytes.size());
}

// The same files as a save, written plainly: the index copied to its twin,
// the samples, the notes, and one record appended.
void SaveUnflushed(const std::string& directory, int number, std::size_t sampleBytes) {
    const std::size_t indexBytes = std::size_t(number) * 26;
    WriteUnflushed(directory + "/merzal.per", indexBytes);
    WriteUnflushed(directory + "/" + std::to_string(number) + ".mer", sampleBytes);
    WriteUnflushed(directory + "/" + std::to_string(number) + ".mem", 11);
    WriteUnflushed(directory + "/mer.per", indexBytes + 26);
}

} // namespace

int main() {
    SilentMessages messages;
    ScopedMessageService scope(messages);
    const std::string baselineDirectory = "baseline";

    for (int seconds : {6, 99}) {
        std::filesystem::remove_all("data");
        std::filesystem::remove_all(baselineDirectory);
        std::filesystem::create_directories("data/0/0");
        std::filesystem::create_directories(baselineDirectory);
        Session session;
        session.doctor.directory.Set("0");
        session.patient.dirNumber.Set("0");
        session.patientLoaded = true;
        MeasurementRun run;
        run.curve = Run(seconds);
        MeasurementStore store(session, run);
        const QString notes = QStringLiteral("poznámky:\n");

        const double saved = MedianMilliseconds([&](int) {
            if (!store.StoreCurrentMeasurement(notes).HasValue()) {
                std::fprintf(stderr, "save_bench: the run could not be stored\n");
                std::abort();
            }
        });
        const std::size_t sampleBytes = std::size_t(seconds * 100 + 1) * 12;
        const double unflushed =
            MedianMilliseconds([&](int i) { SaveUnflushed(baselineDirectory, i, sampleBytes); });

        std::printf("save_%ds_flushed: %.3f ms\n", seconds, saved);
        std::printf("save_%ds_unflushed_baseline: %.3f ms\n", seconds, unflushed);
        std::printf("save_%ds_flush_cost: %.3f ms\n", seconds, saved - unflushed);
        std::printf("save_%ds_ratio_to_baseline: %.1f x\n", seconds, saved / unflushed);
    }
    std::filesystem::remove_all("data");
    std::filesystem::remove_all(baselineDirectory);
    if (messages.shown != 0) {
        std::printf("messages_during_saves: %d count\n", messages.shown);
        return 1;
    }
    return 0;
}
