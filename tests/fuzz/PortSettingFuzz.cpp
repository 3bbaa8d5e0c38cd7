// The probe setting data/cfg.per holds the input: it reads as the port it
// names exactly, or as no port.

#include "FuzzedStore.h"
#include "store/PortSetting.h"

#include <algorithm>
#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    constexpr std::array<std::string_view, 4> ports = {"COM1", "COM2", "COM3", "COM4"};

    FuzzedStore store(PortSetting::file, bytes);
    std::string_view port;
    const bool completed = store.ReadOnly([&] { port = PortSetting::ReadPortSetting(); });
    Require(completed, "the probe setting is read");

    // known is whether the value read equals one of the four names; any other value must be
    // noPort.
    const bool known = std::find(ports.begin(), ports.end(), port) != ports.end();
    Require(known || port == PortSetting::noPort, "the setting is a port or no port");
    // A prefix check: the file may hold more bytes after the name it reads as.
    Require(!known || bytes.starts_with(port), "the port read is the one the file names");
    // Only a file that is exactly a name must read back as it; "COM12" starts with "COM1" yet need
    // not read as COM1.
    if (std::find(ports.begin(), ports.end(), bytes) != ports.end()) {
        Require(port == bytes, "a port name as it is stored reads back");
    }
    return 0;
}
