// What a backup and a restore of a clinic's data folder cost: 20 doctors
// with 50 patients each and 3 stored runs of 99 s per patient (or the
// number of patients times the first argument), made by the store's own
// writers, beside tar with zstd on the same folder in the same run. While
// each backup runs, another copy of the program keeps starting saves of
// random doctors, patients and measurements: the longest it waited for
// the store's lock is the longest a save waits during a backup. Runs in
// the working directory, which must be on the disk to be measured. Prints
// one figure per line.

#include "maintenance/Backup.h"
#include "SilentMessages.h"
#include "admin/DoctorLookup.h"
#include "maintenance/Restore.h"
#include "model/MeasurementRun.h"
#include "model/PressureCurve.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"
#include "store/FilePrimitives.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/SampleFile.h"
#include "store/UsersFile.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int doctors = 20;
int patientsPerDoctor = 50;
constexpr int runsPerPatient = 3;
constexpr int repetitions = 3;

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MedianSeconds(const std::function<void()>& step, const std::function<void()>& after) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        times.push_back(Seconds(step));
        after();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A run of 99 s as a probe records it: slow pressure waves with some noise
// on each channel, one sample every 10 ms.
std::unique_ptr<PressureCurve> LongestRun(std::mt19937& random) {
    auto curve = std::make_unique<PressureCurve>(38000.5);
    std::normal_distribution<double> noise(0.0, 2.0);
    const double period = 300.0 + double(random() % 400);
    for (std::size_t t = 0; t < SampleFile::longestRunSamples; ++t) {
        std::uint16_t values[5];
        for (int channel = 0; channel < 5; ++channel) {
            const double wave = std::sin(2.0 * M_PI * double(t) / period + channel);
            values[channel] = std::uint16_t(
                std::clamp(1800.0 + 400.0 * channel + 300.0 * wave + noise(random), 0.0, 4095.0));
        }
        curve->Append(std::uint16_t(t), values[0], values[1], values[2], values[3], values[4]);
    }
    return curve;
}

std::string Numbered(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

void MakeDataFolder() {
    ReportFailures(EnsureDirectory("data").Failures());
    std::mt19937 random(2026);
    for (int d = 0; d < doctors; ++d) {
        UserRecord doctor;
        doctor.login.Set(Numbered("lekar%02d", d));
        doctor.firstName.Set("Petr");
        doctor.surname.Set("Novak");
        doctor.timeAxisSeconds = 99;
        ReportFailures(SaveUser(doctor));
        Session session;
        session.SetStartValues();
        session.loggedIn = true;
        session.doctor = *FindDoctor(doctor.login.View());
        for (int p = 0; p < patientsPerDoctor; ++p) {
            PatientRecord patient;
            patient.birthNumber.Set(Numbered("8501%02d-", p) + Numbered("%04d", d));
            patient.firstName.Set("Jana");
            patient.surname.Set("Novakova");
            patient.city.Set("Brno");
            ReportFailures(
                SavePatient(session, patient, QStringLiteral("Anamnéza pacienta.\n")).failures);
            ReportFailures(FindPatient(session, patient.birthNumber.View()).Failures());
            for (int r = 0; r < runsPerPatient; ++r) {
                MeasurementRun run;
                run.curve = LongestRun(random);
                const Result<FixedText<9>> stored =
                    MeasurementStore(session, run)
                        .StoreCurrentMeasurement(
                            QStringLiteral("Měření %1, klidové.\n").arg(r + 1));
                if (!stored.HasValue()) {
                    // A store with runs missing would make the figures small.
                    std::fprintf(stderr, "backup_bench: a run could not be stored\n");
                    std::abort();
                }
            }
        }
    }
}

std::uintmax_t SizeOf(const fs::path& path) {
    if (fs::is_regular_file(path)) {
        return fs::file_size(path);
    }
    std::uintmax_t size = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) {
            size += entry.file_size();
        }
    }
    return size;
}

void RemoveKeptFolders() {
    for (const auto& entry : fs::directory_iterator(".")) {
        if (entry.path().filename().string().rfind("data.pred-obnovou-", 0) == 0) {
            fs::remove_all(entry.path());
        }
    }
}

// Another copy's saves while a backup runs: each takes the lock of drs.per
// (a doctor's save), of a doctor's pac.per (a patient's) or of a patient's
// mer.per (a measurement's), as a save would, and lets it go. The longest
// waits for a lock, in milliseconds, of the saves started while the backup
// copied the store and of those started after, while the archive was put
// on the disk.
struct LongestWaits {
    double whileCopying = 0.0;
    double whileFlushing = 0.0;
};

LongestWaits WaitsOfSavesDuringBackup(MaintenanceOutcome& outcome) {
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> backupDone = false;
    std::vector<std::pair<Clock::time_point, double>> waits;
    std::thread saves([&] {
        std::mt19937 random(7);
        while (!backupDone) {
            const int doctor = int(random() % doctors);
            const int patient = int(random() % unsigned(patientsPerDoctor));
            const std::string recordFiles[] = {
                DataPaths::usersFile, "data/" + std::to_string(doctor) + "/pac.per",
                "data/" + std::to_string(doctor) + "/" + std::to_string(patient) + "/mer.per"};
            const auto start = Clock::now();
            const RecordLock lock(DataPaths::lockFile, recordFiles[random() % 3],
                                  std::chrono::minutes(10));
            waits.emplace_back(
                start, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Clock::time_point copied = Clock::now();
    outcome =
        BackUpStore("zaloha.tar.zst", [&](std::uint64_t, std::uint64_t) { copied = Clock::now(); });
    backupDone = true;
    saves.join();
    LongestWaits longest;
    for (const auto& [start, wait] : waits) {
        double& during = start <= copied ? longest.whileCopying : longest.whileFlushing;
        during = std::max(during, wait);
    }
    return longest;
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    patientsPerDoctor *= times;
    SilentMessages messages;
    ScopedMessageService scope(messages);
    fs::remove_all("data");
    std::printf("generate_data_folder: %.2f s\n", Seconds(MakeDataFolder));
    std::printf("data_folder_size: %.1f MB\n", double(SizeOf("data")) / 1e6);

    bool failed = messages.shown != 0;
    MaintenanceOutcome outcome;
    LongestWaits longest;
    const double backup = MedianSeconds(
        [&] {
            const LongestWaits waits = WaitsOfSavesDuringBackup(outcome);
            longest.whileCopying = std::max(longest.whileCopying, waits.whileCopying);
            longest.whileFlushing = std::max(longest.whileFlushing, waits.whileFlushing);
        },
        [&] { failed = failed || !outcome.done; });
    std::printf("backup: %.2f s\n", backup);
    std::printf("backup_archive_size: %.1f MB\n", double(SizeOf("zaloha.tar.zst")) / 1e6);
    std::printf("backup_longest_wait_of_a_save_while_copying: %.0f ms\n", longest.whileCopying);
    std::printf("backup_longest_wait_of_a_save_while_flushing: %.0f ms\n", longest.whileFlushing);
    // The rest compares with tar at the usual size only.
    if (times > 1) {
        fs::remove_all("data");
        return failed || messages.shown != 0 ? 1 : 0;
    }
    const double restore = MedianSeconds([&] { outcome = RestoreStore("zaloha.tar.zst"); },
                                         [&] {
                                             failed = failed || !outcome.done;
                                             RemoveKeptFolders();
                                         });
    std::printf("restore: %.2f s\n", restore);

    const double tarCreate =
        MedianSeconds([&] { failed = !Run("tar --zstd -cf tar.tar.zst data") || failed; }, [] {});
    std::printf("tar_zstd_create: %.2f s\n", tarCreate);
    std::printf("tar_zstd_archive_size: %.1f MB\n", double(SizeOf("tar.tar.zst")) / 1e6);
    const double tarExtract = MedianSeconds(
        [&] { failed = !Run("mkdir tar-x && tar --zstd -xf tar.tar.zst -C tar-x") || failed; },
        [] { fs::remove_all("tar-x"); });
    std::printf("tar_zstd_extract: %.2f s\n", tarExtract);

    fs::remove_all("data");
    if (failed || messages.shown != 0) {
        std::printf("failures_during_steps: %d messages, %s\n", messages.shown,
                    outcome.Text().toUtf8().constData());
        return 1;
    }
    return 0;
}
