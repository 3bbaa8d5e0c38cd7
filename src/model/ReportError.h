#pragma once

#include "ErrorCode.h"
#include "Outcome.h"

#include <QString>

#include <functional>

// The text of the code's message, with %1 where a detail goes; empty for a
// code outside the table. For what tells of a failure without a box
// (maintenance, vaskolin-admin).
QString ErrorText(ErrorCode code);

// Shows the message of a failure and returns when it is confirmed. A code
// outside the table asks whether to go on; No asks the main window to
// close, through its normal close checks.
void ReportError(ErrorCode code);
// The same for a message that names a detail (a count): the detail takes
// the place of %1 in its text.
void ReportError(ErrorCode code, const QString& detail);
// The message of the code with its text unchanged and the cause of the
// failure (which device, and why) as the box's detail.
void ReportErrorWithCause(ErrorCode code, const QString& cause);
// Shows the messages of an operation's failures one after another, in
// their order; nothing when it succeeded.
void ReportFailures(const Outcome& outcome);

// The question about an unforeseen error, with the given title. No asks
// the main window to close.
void AskToContinueAfterUnknownError(const QString& title);

// The main window registers how it is asked to close.
void SetMainWindowCloseRequest(std::function<void()> request);
void RequestMainWindowClose();
