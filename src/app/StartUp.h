#pragma once

// Where the probe's readings come from: the probe on a serial port, or a
// simulated probe for demonstrating the program.
enum class ProbeKind { SerialPort, Simulated };

// Starts the program: refuses a second running copy, enters the program's
// home folder (where its data/ folder lives), builds the main window and the
// dialogs, and runs until the main window closes. Returns the exit code.
int RunVaskolin(int argc, char** argv, ProbeKind probe = ProbeKind::SerialPort);
