// What the store's everyday steps cost as a clinic's records grow: finding,
// updating, registering and deleting a patient among 100 to 100,000 of one
// doctor, and listing, storing and deleting a measurement among 10 to 1,000
// of one patient, each with its flushes. Runs in the working directory,
// which must be on the disk to be measured. Prints one figure per line; the
// cost per record shows whether a step grows faster than the records do.

#include "SilentMessages.h"
#include "model/MeasurementRecord.h"
#include "model/MeasurementRun.h"
#include "model/PatientRecord.h"
#include "model/PressureCurve.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/SampleFile.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each figure is the median of seven timed repetitions, the fourth once sorted, so one slow flush
// or a cold first run does not set it.
constexpr int repetitions = 7;

// Times step(i) with steady_clock and passes the repetition index so that a step can vary its
// input; save_patient uses it to give each save a new city.
template <typename Step> double MedianMilliseconds(Step step) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Gives patient i a distinct birth number, since i / 10000 and i % 10000 together recover i: i =
// 12345 gives "100001-2345", i = 100000 gives "100010-0000".
std::string BirthNumber(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d-%04d", 100000 + i / 10000, i % 10000);
    return text;
}

// Every patient has the same name and address; only the birth number and folder number differ,
// both taken from i.
PatientRecord Patient(int i) {
    PatientRecord patient;
    patient.birthNumber.Set(BirthNumber(i));
    patient.insurer.Set("111");
    patient.firstName.Set("Petr");
    patient.surname.Set("Novak");
    patient.street.Set("Dlouha");
    patient.houseNumber.Set("12");
    patient.city.Set("Brno");
    patient.postcode.Set("60200");
    patient.dirNumber.Set(std::to_string(i));
    return patient;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // A temporary stream in binary mode, so the bytes go out unchanged and the file is closed at
    // the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Doctor 0 with `count` patients, each with his folder and notes, written
// directly rather than through the store, which would take hours at the
// largest size.
void MakePatients(int count) {
    // Each size starts from an empty data folder, so no records or folders from the previous size
    // remain.
    fs::remove_all("data");
    fs::create_directories("data/0");
    std::string records;
    // Reserving count records up front lets all of them be appended without reallocating.
    records.reserve(std::size_t(count) * PatientRecord::size);
    for (int i = 0; i < count; ++i) {
        const auto bytes = Patient(i).ToBytes();
        records.append(bytes.begin(), bytes.end());
        fs::create_directory("data/0/" + std::to_string(i));
        WriteFile("data/0/" + std::to_string(i) + ".mem", "pozn");
    }
    // The patients file and its twin get identical contents.
    WriteFile("data/0/pac.per", records);
    WriteFile("data/0/paczal.per", records);
}

// The float argument is passed as it stands; t runs from 0 to 600 inclusive, giving 601 samples
// whose five values all equal t % 256.
std::unique_ptr<PressureCurve> SixSecondRun() {
    auto curve = std::make_unique<PressureCurve>(38000.5);
    for (int t = 0; t <= 600; ++t) {
        const auto v = std::uint16_t(t % 256);
        curve->Append(std::uint16_t(t), v, v, v, v, v);
    }
    return curve;
}

// Patient 0 of doctor 0 with `count` stored six-second runs.
void MakeMeasurements(int count, MeasurementRun& run) {
    // One patient, number 0, whose folder data/0/0 receives the measurements.
    MakePatients(1);
    const std::string directory = "data/0/0/";
    // Serialised once and written as every measurement's sample file, so all count files are
    // alike.
    const std::string samples = SampleFile::Bytes(*SixSecondRun());
    std::string index;
    for (int i = 0; i < count; ++i) {
        MeasurementRecord record;
        record.dateText.Set("05.03.2003");
        record.timeText.Set("14:07");
        // Record i names file i, so files 0 to count-1 exist and the index lists them in that
        // order, all with the same date and time.
        record.fileNumber.Set(std::to_string(i));
        const auto bytes = record.ToBytes();
        index.append(bytes.begin(), bytes.end());
        WriteFile(directory + std::to_string(i) + ".mer", samples);
        WriteFile(directory + std::to_string(i) + ".mem", "pozn");
    }
    // The index and its twin are written once, after all count records are gathered.
    WriteFile(directory + "mer.per", index);
    WriteFile(directory + "merzal.per", index);
    // The in-memory run gets a fresh curve of its own for MeasureMeasurements to store.
    run.curve = SixSecondRun();
}

// Prints the figure and the figure per 1000 records: 12 ms at 10,000 patients prints 1.2000, so a
// step whose cost grows only with the records keeps this second figure steady.
void Print(const char* step, int size, const char* of, double milliseconds) {
    std::printf("%s_at_%d_%s: %.3f ms\n", step, size, of, milliseconds);
    std::printf("%s_at_%d_%s_per_1000: %.4f ms\n", step, size, of, milliseconds * 1000.0 / size);
}

void MeasurePatients(int count) {
    MakePatients(count);
    Session session;
    session.loggedIn = true;
    session.doctor.directory.Set("0");
    // The last patient written, so a search that goes through the records from the start must pass
    // all count of them.
    const std::string last = BirthNumber(count - 1);

    // Failures are reported through the counting message service; main returns 1 if any were
    // shown.
    Print("find_patient", count, "patients",
          MedianMilliseconds([&](int) { ReportFailures(FindPatient(session, last).Failures()); }));
    // The timing includes the find; changing session.patient's city each time makes every save
    // write a different record.
    Print("save_patient", count, "patients", MedianMilliseconds([&](int i) {
              ReportFailures(FindPatient(session, last).Failures());
              session.patient.city.Set("Mesto" + std::to_string(i));
              ReportFailures(
                  SavePatient(session, session.patient, QStringLiteral("změna")).failures);
          }));
    // Registration and deletion are timed apart in one loop, and each new patient is deleted
    // again, so every repetition starts from count patients.
    std::vector<double> registrations;
    std::vector<double> deletions;
    for (int i = 0; i < repetitions; ++i) {
        // Birth numbers count, count+1 and so on lie past all the patients written, so each
        // registration is of a new patient.
        const std::string fresh = BirthNumber(count + i);
        session.patient = Patient(count + i);
        auto start = std::chrono::steady_clock::now();
        ReportFailures(SavePatient(session, session.patient, QStringLiteral("nový")).failures);
        registrations.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        // The find runs outside both timings, between the registration and the deletion.
        ReportFailures(FindPatient(session, fresh).Failures());
        start = std::chrono::steady_clock::now();
        ReportFailures(DeletePatient(session, fresh));
        deletions.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // Medians taken as in MedianMilliseconds.
    std::sort(registrations.begin(), registrations.end());
    std::sort(deletions.begin(), deletions.end());
    Print("register_patient", count, "patients", registrations[registrations.size() / 2]);
    Print("delete_patient", count, "patients", deletions[deletions.size() / 2]);
}

// A figure of an operation that failed would measure nothing.
template <typename T> void RequireDone(const Result<T>& result, const char* operation) {
    // A value that arrived together with failures aborts too, not only a missing value.
    if (!result.HasValue() || result.Failures().Failed()) {
        std::fprintf(stderr, "store_bench: %s failed\n", operation);
        std::abort();
    }
}

void MeasureMeasurements(int count) {
    Session session;
    MeasurementRun run;
    MakeMeasurements(count, run);
    session.loggedIn = true;
    session.doctor.directory.Set("0");
    session.patient = Patient(0);
    session.patientLoaded = true;
    MeasurementStore store(session, run);

    // Listing is repeated on an unchanged folder, so all seven runs read the same count entries.
    Print("list_measurements", count, "measurements",
          MedianMilliseconds([&](int) { RequireDone(store.ListEntries(), "listing"); }));
    std::vector<double> saves;
    std::vector<double> deletions;
    for (int i = 0; i < repetitions; ++i) {
        // Each repetition starts from an unsaved run, so the same curve is stored again each time.
        run.saved = false;
        auto start = std::chrono::steady_clock::now();
        const Result<FixedText<9>> stored =
            store.StoreCurrentMeasurement(QStringLiteral("poznámky:\n"));
        saves.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        RequireDone(stored, "saving");
        start = std::chrono::steady_clock::now();
        // count is the position just past the count measurements made beforehand; RequireDone
        // aborts if this deletion fails.
        const Result<MeasurementStore::Deletion> deletion = store.DeleteMeasurement(count);
        deletions.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        RequireDone(deletion, "deleting");
    }
    std::sort(saves.begin(), saves.end());
    std::sort(deletions.begin(), deletions.end());
    Print("save_measurement", count, "measurements", saves[saves.size() / 2]);
    Print("delete_measurement", count, "measurements", deletions[deletions.size() / 2]);
}

} // namespace

// With arguments, only those numbers of patients are measured (making
// 100,000 patients' folders takes minutes).
int main(int argc, char** argv) {
    // Messages are counted rather than shown for the whole run, so no step waits on a user.
    SilentMessages messages;
    ScopedMessageService scope(messages);
    std::vector<int> patientCounts = {100, 1000, 10000, 100000};
    // Arguments replace the patient sizes, and atoi gives 0 for text that is no number.
    if (argc > 1) {
        patientCounts.clear();
        for (int i = 1; i < argc; ++i) {
            patientCounts.push_back(std::atoi(argv[i]));
        }
    }
    for (const int patients : patientCounts) {
        MeasurePatients(patients);
    }
    // Measurements are timed only without arguments, the full run.
    if (argc == 1) {
        for (const int measurements : {10, 100, 1000}) {
            MeasureMeasurements(measurements);
        }
    }
    // Leaves no data folder behind in the working directory.
    fs::remove_all("data");
    if (messages.shown != 0) {
        std::printf("messages_during_steps: %d count\n", messages.shown);
        return 1;
    }
    return 0;
}
