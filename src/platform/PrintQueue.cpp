/*
 * Asks CUPS about print queues. StateOf looks up the queue by its name and instance, and reads its
 * state and whether it accepts jobs from the options in its description. Only for a stopped or
 * rejecting queue does it send a second IPP request to the local server to get the state message.
 * AnyQueue only counts the destinations.
 */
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

// The message the queue's state came with ("printer-state-message"), which
// the queue's description does not carry: asked of the print system.
std::string StateMessage(const std::string& queueName) {
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", queueName.c_str()) != HTTP_URI_STATUS_OK) {
        return {};
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    // cupsDoRequest frees the request itself, so only the response needs freeing here.
    const std::unique_ptr<ipp_t, void (*)(ipp_t*)> response(
        cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);
    if (!response) {
        return {};
    }
    ipp_attribute_t* message =
        ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

State StateOf(const std::string& name) {
    const std::size_t slash = name.find('/');
    const std::string queueName = name.substr(0, slash);
    // "lab/duplex" gives queue "lab" and instance "duplex"; "lab" gives no instance, which is
    // passed as nullptr.
    const std::string instance =
        slash == std::string::npos ? std::string() : name.substr(slash + 1);
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> queue(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName.c_str(),
                         instance.empty() ? nullptr : instance.c_str()),
        [](cups_dest_t* dest) { cupsFreeDests(1, dest); });
    if (!queue) {
        return {State::Kind::Missing, {}};
    }
    // Stopped is checked first, so a queue that is both stopped and rejecting reports Stopped.
    if (OptionIs(*queue, "printer-state", stoppedState)) {
        return {State::Kind::Stopped, StateMessage(queueName)};
    }
    // A missing option counts as rejecting.
    if (!OptionIs(*queue, "printer-is-accepting-jobs", "true")) {
        return {State::Kind::Rejecting, StateMessage(queueName)};
    }
    return {State::Kind::TakesJobs, {}};
}

bool AnyQueue() {
    cups_dest_t* queues = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &queues);
    cupsFreeDests(count, queues);
    return count > 0;
}

} // namespace PrintQueue
