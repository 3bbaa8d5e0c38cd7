#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Shows the numbered message of a failure and returns when it is
// confirmed. An unknown code asks whether to go on; No asks the main window
// to close, through its normal close checks.
void ReportError(std::uint32_t code);

// The question about an unforeseen error, with the given title. No asks
// the main window to close.
void AskToContinueAfterUnknownError(const QString& title);

// The main window registers how it is asked to close.
void SetMainWindowCloseRequest(std::function<void()> request);
void RequestMainWindowClose();
