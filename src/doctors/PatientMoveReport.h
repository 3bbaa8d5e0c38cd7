#pragma once

#include "store/PatientMove.h"

#include <QString>

// Tells what a move of patients between doctors came to, in the program's
// message boxes titled "Přesun pacienta": the move's own failures first
// (the target that has the birth number already is one), then what was
// refused or done. True when the patient moved.
bool ReportPatientMove(const PatientMoveResult& result, const UserRecord& from,
                       const UserRecord& to, const QString& birthNumber);

// The same for all of a doctor's patients.
void ReportAllPatientsMove(const AllPatientsMove& result, const UserRecord& from,
                           const UserRecord& to);
