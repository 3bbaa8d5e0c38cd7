#include "Guarded.h"

namespace {
EscapedExceptionHandler installedHandler;
}

void SetEscapedExceptionHandler(EscapedExceptionHandler handler) {
    installedHandler = std::move(handler);
}

void HandleEscapedException(QObject* sender, const std::exception* exception) {
    if (!installedHandler) {
        // No main window to report it: the start-up code shows it and ends
        // the program.
        throw;
    }
    installedHandler(sender, exception);
}
