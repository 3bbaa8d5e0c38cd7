#pragma once

#include "ErrorCode.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// One numbered message that a failure calls for: its code in the error
// table, the text that takes the place of %1 in it (null when none), and
// what failed and why, shown beneath the text (empty when nothing helps).
struct Failure {
    ErrorCode code = ErrorCode::DiskAccess;
    QString argument = {};
    QString cause = {};

    friend bool operator==(const Failure&, const Failure&) = default;
};

// What a store or maintenance operation came to. The operation shows
// nothing itself: it carries on as far as it safely can and collects each
// failure in the order the user is to be told of it; the page or the
// admin program that called it shows them (see ReportFailures).
class [[nodiscard]] Outcome {
public:
    Outcome() = default;
    Outcome(Failure failure) { failures.push_back(std::move(failure)); }

    bool Succeeded() const { return failures.empty(); }
    bool Failed() const { return !failures.empty(); }
    const std::vector<Failure>& Failures() const { return failures; }

    // Adds the failures of a step that this operation went on after.
    void Add(Failure failure) { failures.push_back(std::move(failure)); }
    void Add(const Outcome& step) {
        failures.insert(failures.end(), step.failures.begin(), step.failures.end());
    }

private:
    std::vector<Failure> failures;
};

// A value, or why there is none: an operation that reads. A result may
// carry failures beside its value too (a record read past a damaged one).
template <typename T> class [[nodiscard]] Result {
public:
    Result(T found) : value(std::move(found)) {}
    Result(Failure failure) : outcome(std::move(failure)) {}
    Result(std::optional<T> found, Outcome failures)
        : value(std::move(found)), outcome(std::move(failures)) {}

    bool HasValue() const { return value.has_value(); }
    const T& Value() const { return *value; }
    T& Value() { return *value; }
    const Outcome& Failures() const { return outcome; }

private:
    std::optional<T> value;
    Outcome outcome;
};
