#pragma once

#include "ActiveWindow.h"
#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "doctors/DoctorDialog.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "platform/SimulatedProbe.h"
#include "probe/ProbePort.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// The main window and its dialogs built as start-up builds them, in a
// fresh working directory that holds an empty data directory (not the very
// first start), with every message recorded.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory("data");
        mainWindow = std::make_unique<MainWindow>(state);
        aboutDialog = new AboutDialog(mainWindow.get());
        mainWindow->AttachDialogs(
            aboutDialog, new DoctorDialog(mainWindow.get()),
            new SaveMeasurementDialog(mainWindow.get()),
            new ProbeSettingsDialog(state.session, state.run, port, mainWindow.get()));
    }

    void ShowAndActivate() { ASSERT_TRUE(ShowActive(*mainWindow)); }

    template <typename T> T* Find(const char* name) {
        T* widget = mainWindow->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TempWorkDir workDir;
    MessageRecorder rec;
    AppState state;
    SimulatedProbe probe{[] { return ProbeValues{}; }};
    ProbePort port{probe};
    std::unique_ptr<MainWindow> mainWindow;
    AboutDialog* aboutDialog = nullptr;
};
