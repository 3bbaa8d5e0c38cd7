#include "PrintQueue.h"

#include <cups/cups.h>

#include <cstring>
#include <memory>

namespace PrintQueue {

namespace {

constexpr const char* stoppedState = "5";

bool OptionIs(const cups_dest_t& queue, const char* option, const char* value) {
    const char* found = cupsGetOption(option, queue.num_options, queue.options);
    return found != nullptr && std::strcmp(found, value) == 0;
}

} // namespace

bool TakesJobs(const std::string& name) {
    const std::size_t slash = name.find('/');
    const std::string queueName = name.substr(0, slash);
    const std::string instance =
        slash == std::string::npos ? std::string() : name.substr(slash + 1);
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> queue(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName.c_str(),
                         instance.empty() ? nullptr : instance.c_str()),
        [](cups_dest_t* dest) { cupsFreeDests(1, dest); });
    return queue && !OptionIs(*queue, "printer-state", stoppedState) &&
           OptionIs(*queue, "printer-is-accepting-jobs", "true");
}

} // namespace PrintQueue
