/*
 * Starts the program with the probe on a serial port, the default kind.
 */
#include "StartUp.h"

int main(int argc, char** argv) {
    return RunVaskolin(argc, argv);
}
