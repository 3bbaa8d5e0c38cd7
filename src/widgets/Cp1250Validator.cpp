/*
 * Accepts an input only when every character is typeable in Windows-1250, so an empty input is
 * acceptable too.
 */
#include "Cp1250Validator.h"

#include "model/Cp1250.h"

#include <algorithm>

Cp1250Validator::Cp1250Validator(QObject* parent) : QValidator(parent) {}

QValidator::State Cp1250Validator::validate(QString& input, int&) const {
    return std::all_of(input.begin(), input.end(), Cp1250::IsTypeable) ? Acceptable : Invalid;
}
