#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// A pseudo-terminal whose slave side stands in for a serial device: a tty
// that has no modem lines.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            slavePath = ptsname(master);
        }
    }
    ~PseudoTerminal() {
        if (master >= 0) {
            close(master);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    std::string slavePath;

private:
    int master = -1;
};
