#pragma once

#include "PatientRecord.h"
#include "TGraf.h"
#include "UserRecord.h"

#include <array>
#include <cstdint>
#include <memory>

// The periodic 10 ms timer of a measurement run.
struct SampleTimer {
    std::uint32_t timerId = 0; // 0 = none
    bool measuring = false;    // true while a run is taking samples
};

// The one program-wide record through which pages, dialogs, the store and
// the measurement run share what is current. Only the user-interface
// thread touches it. A new object holds what the program holds before the
// main window is built: zeros, empty texts, no curves.
struct AppState {
    std::uint32_t sampleIndex = 0;
    std::array<std::int32_t, 5> channelValue{};
    PatientRecord currentPatient;
    UserRecord currentUser;
    std::unique_ptr<TGraf> currentGraf;
    std::unique_ptr<TGraf> compareGraf1;
    std::unique_ptr<TGraf> compareGraf2;
    bool loggedIn = false;
    bool measurementSaved = false;
    bool patientLoaded = false;
    bool pageLocked = false;
    bool patientDirty = false;
    bool penUp = false;
    FixedText<9> selectedMeasurementNumber;
    FixedText<9> currentMeasurementNumber;
    FixedText<8> portName;
    std::uint32_t sampleLimit = 0;
    std::int32_t livePage = 0;
    std::int32_t priorityMode = 0; // 0 = realtime, 1 = high
    std::array<std::int32_t, 5> calibration{};
    SampleTimer sampleTimer;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::int32_t zoomXNumerator = 0;
    std::int32_t zoomXDenominator = 0;
    std::int32_t zoomYNumerator = 0;
    std::int32_t zoomYDenominator = 0;

    // The values the main window sets when it is built. The graph scales
    // are set by the graph view's reset, which the main window runs next.
    void SetStartValues();
};
