#pragma once

#include "platform/PortFailure.h"

#include <QString>

#include <string_view>

// One line in Czech that names the port, its device and why it cannot be
// used: what the user or the clinic's IT can do about it.
QString PortFailureText(std::string_view portName, const PortFailure& failure);

// Error 6, the port error, with that line as the box's detail; the same
// line goes to standard error, for the system journal.
void ReportPortFailure(std::string_view portName, const PortFailure& failure);
