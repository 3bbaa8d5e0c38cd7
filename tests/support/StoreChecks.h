#pragma once

#include "OutcomeCodes.h"
#include "store/PatientsFile.h"

#include <gtest/gtest.h>

// Whether the patient was found with nothing failing on the way.
inline testing::AssertionResult Found(const Result<PatientRecord>& found) {
    if (found.Failures().Failed()) {
        return testing::AssertionFailure() << "failed with " << CodesText(found.Failures());
    }
    if (!found.HasValue()) {
        return testing::AssertionFailure() << "not found";
    }
    return testing::AssertionSuccess();
}

// Whether the patient was stored with his notes and nothing failed.
inline testing::AssertionResult Stored(const PatientSave& save) {
    if (save.failures.Failed()) {
        return testing::AssertionFailure() << "failed with " << CodesText(save.failures);
    }
    if (save.notesFailed) {
        return testing::AssertionFailure() << "the notes were not written";
    }
    if (!save.stored) {
        return testing::AssertionFailure() << "not stored";
    }
    return testing::AssertionSuccess();
}

// Whether no such patient is stored, and nothing failed on the way.
inline testing::AssertionResult NotFound(const Result<PatientRecord>& found) {
    if (found.Failures().Failed()) {
        return testing::AssertionFailure() << "failed with " << CodesText(found.Failures());
    }
    if (found.HasValue()) {
        return testing::AssertionFailure() << "found";
    }
    return testing::AssertionSuccess();
}
