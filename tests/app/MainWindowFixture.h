#pragma once

#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "core/AppState.h"
#include "measurement/TForm4.h"
#include "platform/SimulatedProbe.h"
#include "probe/TForm5.h"
#include "probe/TPort.h"
#include "ui/TForm3.h"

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
        form1 = std::make_unique<TForm1>(state);
        form2 = new TForm2(form1.get());
        form1->AttachDialogs(form2, new TForm3(form1.get()), new TForm4(form1.get()),
                             new TForm5(state, port, form1.get()));
    }

    void ShowAndActivate() {
        form1->show();
        form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    }

    template <typename T> T* Find(const char* name) {
        T* widget = form1->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TempWorkDir workDir;
    MessageRecorder rec;
    AppState state;
    SimulatedProbe probe{[] { return ProbeValues{}; }};
    TPort port{probe};
    std::unique_ptr<TForm1> form1;
    TForm2* form2 = nullptr;
};
