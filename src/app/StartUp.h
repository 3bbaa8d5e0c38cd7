#pragma once

// Starts the program: refuses a second running copy, builds the main window
// and the dialogs, and runs until the main window closes. Returns the exit
// code.
int RunVaskolin(int argc, char** argv);
