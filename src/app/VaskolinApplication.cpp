#include "VaskolinApplication.h"

VaskolinApplication::VaskolinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void VaskolinApplication::SetExceptionHandler(ExceptionHandler handler) {
    exceptionHandler = std::move(handler);
}

bool VaskolinApplication::notify(QObject* receiver, QEvent* event) {
    if (!exceptionHandler) {
        return QApplication::notify(receiver, event);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        exceptionHandler(receiver, &exception);
    } catch (...) {
        exceptionHandler(receiver, nullptr);
    }
    return false;
}
