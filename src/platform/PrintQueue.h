#pragma once

#include <string>

// The print system's queues (CUPS).
namespace PrintQueue {

// True when the print system has a queue of this name ("queue" or
// "queue/instance") that is neither stopped nor rejecting jobs. A job sent
// to a stopped queue would wait there and come out whenever someone starts
// it again; one sent to a rejecting queue is dropped without a word.
bool TakesJobs(const std::string& name);

} // namespace PrintQueue
