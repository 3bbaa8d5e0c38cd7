#include "app/VaskolinApplication.h"

#include <gtest/gtest.h>

// The main window's tests run under the program's own application object,
// so that exceptions escaping a handler take the program's route.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    VaskolinApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
