#pragma once

#include <string>

// The print system's queues (CUPS).
namespace PrintQueue {

// What a queue would do with a job sent to it now. A job sent to a stopped
// queue would wait there and come out whenever someone starts it again;
// one sent to a rejecting queue is dropped without a word.
struct State {
    enum class Kind { TakesJobs, Missing, Stopped, Rejecting };
    Kind kind = Kind::Missing;
    // Why, in the print system's own words, when it says (the message an
    // administrator gave when stopping the queue); empty otherwise.
    std::string reason;
};

// The state of the queue of this name ("queue" or "queue/instance").
State StateOf(const std::string& name);

// True when the print system has at least one queue: without one there is
// no printer to choose, only a file.
bool AnyQueue();

} // namespace PrintQueue
