#pragma once

// Two copies of the program on one data folder, each as a process of its
// own: what each does and knows it stored, and the checks of the folder
// against what both know. Run by TwoCopiesTest on a local disk and by
// scripts/test-shared-folder on two workstations of a network folder.

#include "RecordingMessageService.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "model/AppState.h"
#include "model/MeasurementRecord.h"
#include "model/ReportError.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/RecordFile.h"
#include "store/SampleFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

inline const std::string sharedPatient = "555555-5555";

// What one copy of the program knows it has stored: every write that it
// saw succeed without a message, and the names whose last write failed,
// whose state it therefore cannot tell.
struct CopyModel {
    std::set<std::string> doctors;
    std::set<std::string> patients;
    std::map<std::string, int> measurements; // file number -> first value of its run
    std::set<std::string> unsure;
    // Operations tried, the writes among them that went through (without a
    // message, but for a deleted measurement), and the messages shown.
    int operations = 0;
    int quiet = 0;
    int messages = 0;

    void Save(const std::string& path) const {
        std::ofstream out(path);
        out << "O " << operations << " " << quiet << " " << messages << "\n";
        for (const auto& d : doctors) {
            out << "D " << d << "\n";
        }
        for (const auto& p : patients) {
            out << "P " << p << "\n";
        }
        for (const auto& [number, value] : measurements) {
            out << "M " << number << " " << value << "\n";
        }
        for (const auto& u : unsure) {
            out << "U " << u << "\n";
        }
    }

    static CopyModel Load(const std::string& path) {
        CopyModel model;
        std::ifstream in(path);
        std::string kind;
        std::string name;
        while (in >> kind >> name) {
            if (kind == "D") {
                model.doctors.insert(name);
            } else if (kind == "P") {
                model.patients.insert(name);
            } else if (kind == "U") {
                model.unsure.insert(name);
            } else if (kind == "O") {
                model.operations = std::stoi(name);
                in >> model.quiet >> model.messages;
            } else {
                int value = 0;
                in >> value;
                model.measurements[name] = value;
            }
        }
        return model;
    }
};

inline std::unique_ptr<PressureCurve> RunStartingAt(int value) {
    auto curve = std::make_unique<PressureCurve>(38000.5);
    for (int t = 0; t < 20; ++t) {
        curve->Append(std::uint16_t(t), std::uint16_t(value), 1, 2, 3, 4);
    }
    return curve;
}

// One copy of the program: registers and deletes doctors and patients of
// its own, and stores and deletes runs of a patient that both copies
// share, all in the same record files as the other copy.
class ProgramCopy {
public:
    explicit ProgramCopy(int id) : copy(id), random(unsigned(id) * 7919u + 1u) {
        state.SetStartValues();
    }

    // Writes for the duration, then saves what it knows to `modelPath`.
    void Run(std::chrono::seconds duration, const std::string& modelPath) {
        const auto end = std::chrono::steady_clock::now() + duration;
        for (int round = 1; std::chrono::steady_clock::now() < end; ++round) {
            ++model.operations;
            const std::size_t before = rec.service.shown.size();
            const char* kind = "measurement";
            switch (random() % 3) {
            case 0:
                kind = "doctor";
                ChurnDoctor();
                break;
            case 1:
                kind = "patient";
                ChurnPatient();
                break;
            default:
                ChurnMeasurement(round);
            }
            const std::vector<QString> texts = rec.service.Texts();
            for (std::size_t i = before; i < texts.size(); ++i) {
                incidents.push_back(QStringLiteral("round %1, %2: %3")
                                        .arg(round)
                                        .arg(QString::fromLatin1(kind), texts[i]));
            }
        }
        model.messages = int(rec.service.shown.size());
        model.Save(modelPath);
    }

    const CopyModel& Model() const { return model; }
    // Each message shown, with the round and the kind of record it came at.
    const std::vector<QString>& MessagesShown() const { return incidents; }

private:
    // Runs a write and tells whether it went through without a message.
    template <typename Write> bool Quietly(Write write) {
        const std::size_t before = rec.service.shown.size();
        const bool done = write() && rec.service.shown.size() == before;
        model.quiet += done ? 1 : 0;
        return done;
    }

    // Looks the patient up as the program does, showing what failed.
    bool Find(const std::string& birthNumber) {
        const Result<PatientRecord> found = FindPatient(state.session, birthNumber);
        ReportFailures(found.Failures());
        return found.HasValue();
    }

    void Settle(bool done, std::set<std::string>& set, const std::string& name, bool present) {
        if (!done) {
            model.unsure.insert(name);
            return;
        }
        model.unsure.erase(name);
        if (present) {
            set.insert(name);
        } else {
            set.erase(name);
        }
    }

    void ChurnDoctor() {
        const std::string login =
            std::string("c") + std::to_string(copy) + "d" + std::to_string(random() % 3);
        if (model.unsure.count(login) > 0) {
            return;
        }
        if (model.doctors.count(login) == 0) {
            Settle(Quietly([&] {
                       ReportFailures(SaveUser(MakeUser(login)));
                       return true;
                   }),
                   model.doctors, login, true);
            return;
        }
        for (const UserRecord& user : ReadUsers()) {
            if (user.login == login) {
                Settle(Quietly([&] {
                           ReportFailures(DeleteUser(user, login));
                           return true;
                       }),
                       model.doctors, login, false);
                return;
            }
        }
    }

    void ChurnPatient() {
        const std::string birthNumber =
            std::to_string(copy + 1) + "00000-000" + std::to_string(random() % 3);
        if (model.unsure.count(birthNumber) > 0) {
            return;
        }
        LogInDoctorZero(state.session);
        state.session.patientLoaded = false;
        const bool stored = model.patients.count(birthNumber) > 0;
        if (stored && random() % 2 == 0) {
            Settle(Quietly([&] {
                       if (!Find(birthNumber)) {
                           return false;
                       }
                       ReportFailures(DeletePatient(state.session, birthNumber));
                       return true;
                   }),
                   model.patients, birthNumber, false);
            return;
        }
        Settle(Quietly([&] {
                   if (!stored) {
                       state.session.patient = MakePatient(birthNumber);
                   } else if (!Find(birthNumber)) {
                       return false;
                   }
                   const PatientSave saved =
                       SavePatient(state.session, state.session.patient, QStringLiteral("x"));
                   ReportFailures(saved.failures);
                   return saved.stored && !saved.notesFailed;
               }),
               model.patients, birthNumber, true);
    }

    void ChurnMeasurement(int round) {
        LogInDoctorZero(state.session);
        if (!Find(sharedPatient)) {
            return;
        }
        MeasurementStore store(state.session, state.run);
        if (!model.measurements.empty() && random() % 2 == 0) {
            const std::string number = model.measurements.begin()->first;
            for (int position = 0;; ++position) {
                const Result<MeasurementRecord> record = store.ReadRecord(position);
                if (!record.HasValue()) {
                    return;
                }
                if (record.Value().fileNumber == number) {
                    if (store.DeleteMeasurement(position, record.Value().fileNumber).Value() !=
                        MeasurementStore::Deletion::NotDeleted) {
                        model.measurements.erase(number);
                        ++model.quiet;
                    }
                    return;
                }
            }
        }
        const int value = copy * 30000 + round;
        state.run.curve = RunStartingAt(value);
        state.run.saved = false;
        const Result<FixedText<9>> stored = store.StoreCurrentMeasurement(QStringLiteral("m"));
        if (stored.HasValue()) {
            model.measurements[std::string(stored.Value().View())] = value;
            model.quiet += stored.Failures().Succeeded() ? 1 : 0;
        }
    }

    int copy;
    std::mt19937 random;
    MessageRecorder rec;
    AppState state;
    CopyModel model;
    std::vector<QString> incidents;
};

template <typename Record> std::vector<Record> RecordsIn(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    EXPECT_EQ(bytes.size() % Record::size, 0u) << path << " is torn";
    return RecordsOfBytes<Record>(bytes);
}

// Each name in exactly one record when the copy stored it last, in none
// when it deleted it last; names of unsure writes are not judged.
inline void
ExpectAsModelled(const std::multiset<std::string>& stored, const std::vector<CopyModel>& models,
                 const std::function<const std::set<std::string>&(const CopyModel&)>& part,
                 const std::function<bool(const std::string&, int copy)>& ownedBy) {
    for (int copy = 0; copy < int(models.size()); ++copy) {
        const CopyModel& model = models[std::size_t(copy)];
        for (const std::string& name : part(model)) {
            EXPECT_EQ(stored.count(name), 1u) << name << " of copy " << copy;
        }
        for (const std::string& name : stored) {
            if (ownedBy(name, copy) && part(model).count(name) == 0 &&
                model.unsure.count(name) == 0) {
                ADD_FAILURE() << name << " was deleted by copy " << copy << " but is stored";
            }
        }
    }
}

// The shared data folder in the working directory: doctor "anna" and the
// patient both copies store runs of.
inline void PrepareSharedFolder() {
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    ASSERT_TRUE(Succeeded(SaveUser(MakeUser("anna"))));
    Session session;
    LogInDoctorZero(session);
    session.patient = MakePatient(sharedPatient);
    ASSERT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("sdílený"))));
}

// The folder in the working directory against what the copies know: no
// record lost, no number given twice, no file torn.
inline void ExpectSharedFolderAsModelled(const std::vector<CopyModel>& models) {
    namespace fs = std::filesystem;
    std::multiset<std::string> logins;
    std::set<std::string> userNumbers;
    for (const UserRecord& user : RecordsIn<UserRecord>(DataPaths::usersFile)) {
        logins.insert(std::string(user.login.View()));
        EXPECT_TRUE(userNumbers.insert(std::string(user.directory.View())).second);
        EXPECT_TRUE(fs::is_directory("data/" + std::string(user.directory.View())))
            << "doctor " << user.login.View() << " has no folder";
    }
    ExpectAsModelled(
        logins, models,
        [](const CopyModel& m) -> const std::set<std::string>& { return m.doctors; },
        [](const std::string& login, int copy) {
            return login.rfind(std::string("c") + std::to_string(copy), 0) == 0;
        });

    std::multiset<std::string> birthNumbers;
    std::set<std::string> patientNumbers;
    std::string sharedDirectory;
    for (const PatientRecord& patient : RecordsIn<PatientRecord>(patientsFile)) {
        const std::string number(patient.dirNumber.View());
        birthNumbers.insert(std::string(patient.birthNumber.View()));
        EXPECT_TRUE(patientNumbers.insert(number).second) << "number " << number << " twice";
        EXPECT_TRUE(fs::is_directory("data/0/" + number))
            << "patient folder " << number << " missing";
        EXPECT_TRUE(fs::exists("data/0/" + number + ".mem"))
            << "patient notes " << number << " missing";
        if (patient.birthNumber == sharedPatient) {
            sharedDirectory = "data/0/" + number;
        }
    }
    ExpectAsModelled(
        birthNumbers, models,
        [](const CopyModel& m) -> const std::set<std::string>& { return m.patients; },
        [](const std::string& birthNumber, int copy) {
            return birthNumber.rfind(std::to_string(copy + 1) + "00000", 0) == 0;
        });

    ASSERT_FALSE(sharedDirectory.empty());
    std::map<std::string, int> stored;
    for (const MeasurementRecord& record :
         RecordsIn<MeasurementRecord>(sharedDirectory + "/mer.per")) {
        const std::string number(record.fileNumber.View());
        const std::string samples = ReadWholeFile(sharedDirectory + "/" + number + ".mer");
        ASSERT_EQ(samples.size(), 20 * SampleFile::recordSize)
            << "measurement " << number << " torn or missing";
        EXPECT_TRUE(
            stored.emplace(number, std::uint8_t(samples[0]) | std::uint8_t(samples[1]) << 8).second)
            << "number " << number << " twice";
    }
    std::size_t modelled = 0;
    for (const CopyModel& model : models) {
        for (const auto& [number, value] : model.measurements) {
            ASSERT_EQ(stored.count(number), 1u) << "measurement " << number << " lost";
            EXPECT_EQ(stored[number] & 0xFFFF, value & 0xFFFF) << number;
        }
        modelled += model.measurements.size();
    }
    EXPECT_EQ(stored.size(), modelled) << "a deleted measurement is still stored";
}
