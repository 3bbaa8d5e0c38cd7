#pragma once

// Wakes another thread's event loop through a descriptor that becomes
// readable when raised. Raising takes no lock and allocates nothing, so a
// thread that must keep time can raise it.
class WakeUpSignal {
public:
    WakeUpSignal();
    ~WakeUpSignal();
    WakeUpSignal(const WakeUpSignal&) = delete;
    WakeUpSignal& operator=(const WakeUpSignal&) = delete;

    // The descriptor to watch for reading; -1 when the system gave none.
    int Descriptor() const { return descriptor; }

    void Raise();
    // Makes the descriptor unreadable until the next Raise.
    void Clear();

private:
    int descriptor;
};
