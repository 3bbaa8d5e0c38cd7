#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// One subcommand's options, read the way GNU programs read theirs: a long
// option with a value as "--name VALUE" or "--name=VALUE", a switch as
// "--name", "--" ending the options so that what follows is taken as
// operands even when it starts with "-", and operands anywhere else.
// "--help" (or "-h") and "--version" are known to every subcommand.

struct OptionSpec {
    const char* name; // with its dashes: "--data"
    bool takesValue;
};

// A command line that cannot be right; the text says why, in Czech.
struct WrongUsage {
    QString reason;
};

struct CommandLine {
    QMap<QString, QString> values; // the options given, a switch with an empty value
    QStringList operands;
    bool help = false;
    bool version = false;

    bool Has(const char* option) const { return values.contains(QLatin1String(option)); }
    QString Value(const char* option) const { return values.value(QLatin1String(option)); }
};

// Throws WrongUsage for an unknown option, an option given twice, a value
// missing (an option that takes a value never takes the next option as
// it), or a value given to a switch.
CommandLine ReadCommandLine(const QStringList& arguments, const std::vector<OptionSpec>& options);
