#pragma once

#include "model/Outcome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// The codes of an operation's failures in the order the user would be
// told of them: what a test of the store alone compares.
inline std::vector<ErrorCode> Codes(const Outcome& outcome) {
    std::vector<ErrorCode> codes;
    for (const Failure& failure : outcome.Failures()) {
        codes.push_back(failure.code);
    }
    return codes;
}

// So that a failed comparison shows the codes' names.
inline void PrintTo(ErrorCode code, std::ostream* out) {
    switch (code) {
    case ErrorCode::UnderConstruction:
        *out << "UnderConstruction";
        return;
    case ErrorCode::CannotWriteToDisk:
        *out << "CannotWriteToDisk";
        return;
    case ErrorCode::DiskAccess:
        *out << "DiskAccess";
        return;
    case ErrorCode::DatabaseUpdate:
        *out << "DatabaseUpdate";
        return;
    case ErrorCode::DatabaseAccess:
        *out << "DatabaseAccess";
        return;
    case ErrorCode::NoActiveMeasurement:
        *out << "NoActiveMeasurement";
        return;
    case ErrorCode::PortUnavailable:
        *out << "PortUnavailable";
        return;
    case ErrorCode::SamplesReadLate:
        *out << "SamplesReadLate";
        return;
    case ErrorCode::NotesUnreadable:
        *out << "NotesUnreadable";
        return;
    case ErrorCode::PatientAtBothDoctors:
        *out << "PatientAtBothDoctors";
        return;
    case ErrorCode::AdminAccountDamaged:
        *out << "AdminAccountDamaged";
        return;
    }
    *out << "ErrorCode " << static_cast<unsigned>(code);
}

inline std::string CodesText(const Outcome& outcome) {
    std::string text;
    for (const ErrorCode code : Codes(outcome)) {
        text += text.empty() ? "" : ", ";
        text += testing::PrintToString(code);
    }
    return text;
}

// Whether the operation succeeded; a failed check names the codes.
inline testing::AssertionResult Succeeded(const Outcome& outcome) {
    if (outcome.Succeeded()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "failed with " << CodesText(outcome);
}
