/*
 * Wraps each event delivery in RunGuarded. If a handler throws, the assignment is skipped, so
 * handled stays false.
 */
#include "VaskolinApplication.h"

#include "widgets/Guarded.h"

VaskolinApplication::VaskolinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VaskolinApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
