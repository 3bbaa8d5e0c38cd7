#pragma once

#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "model/AppState.h"
#include "model/PressureCurve.h"

#include <QDate>
#include <QTime>

#include <filesystem>
#include <memory>
#include <string>

// The date and time as a curve records it.
inline DayCount DateTimeAt(QDate date, QTime time) {
    return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

// 5 March 2003, 14:07:09.
inline DayCount March5th() {
    return DateTimeAt(QDate(2003, 3, 5), QTime(14, 7, 9));
}

// A run of `count` samples: at time t the channels hold t, t + 1, ... t + 4.
inline std::unique_ptr<PressureCurve> MakeRun(int count, DayCount recorded = March5th()) {
    auto curve = std::make_unique<PressureCurve>(recorded);
    for (int t = 0; t < count; ++t) {
        const auto v = std::uint16_t(t);
        curve->Append(v, v, std::uint16_t(v + 1), std::uint16_t(v + 2), std::uint16_t(v + 3),
                      std::uint16_t(v + 4));
    }
    return curve;
}

// The index record as the program must store it: the date, the time and
// the number, each NUL-padded to its field.
inline std::string IndexRecordBytes(const std::string& date, const std::string& time,
                                    const std::string& number) {
    auto field = [](const std::string& text, std::size_t width) {
        return text + std::string(width - text.size(), '\0');
    };
    return field(date, 11) + field(time, 6) + field(number, 9);
}

// Doctor directory 0 and patient 3, loaded, in a fresh working directory;
// messages are recorded.
class StoredMeasurementsFixture {
protected:
    StoredMeasurementsFixture() {
        std::filesystem::create_directories(directory);
        state.SetStartValues();
        state.session.loggedIn = true;
        state.session.doctor.directory.Set("0");
        state.session.patient.dirNumber.Set("3");
        state.session.patient.surname.Set("Nov\xE1k");
        state.session.patient.firstName.Set("Jan");
        state.session.patientLoaded = true;
    }

    std::string Path(const std::string& name) const { return directory + "/" + name; }
    std::string Index() const { return ReadWholeFile(Path("mer.per")); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    TempWorkDir workDir;
    MessageRecorder rec;
    AppState state;
    const std::string directory = "data/0/3";
};
