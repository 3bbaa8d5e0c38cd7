#pragma once

#include <QString>

#include <string>

// The checks of the options that name a patient or a doctor, as the
// program's pages take them. Each throws WrongUsage when the value cannot
// be right.

// A birth number of the form 123456-7890 or 123456-789.
std::string BirthNumberOption(const QString& value);

// A login of 1 to 8 characters that Windows-1250 can hold.
QString LoginOption(const QString& value);
