/*
 * Parses one subcommand's arguments in a single left-to-right pass. Each argument is classed as an
 * operand, the help or version switch, or a long option that must be in the subcommand's list.
 * Values are taken from "=VALUE" or from the next argument, and each option may appear only once.
 * Any bad argument throws WrongUsage at once, so nothing after it is read.
 */
#include "CommandLine.h"

#include <algorithm>

namespace {

// Linear search by exact name with its dashes, so "--Data" or "-data" is never found.
const OptionSpec* Find(const std::vector<OptionSpec>& options, const QString& name) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const OptionSpec& option) {
        return name == QLatin1String(option.name);
    });
    return found == options.end() ? nullptr : &*found;
}

// "-" alone is an operand (a file of that name); anything else that starts
// with a dash is an option.
bool LooksLikeOption(const QString& argument) {
    // The length check keeps "-" alone an operand.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

} // namespace

CommandLine ReadCommandLine(const QStringList& arguments, const std::vector<OptionSpec>& options) {
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Everything after "--" becomes operands unread, even "--help".
        if (argument == QLatin1String("--")) {
            line.operands += arguments.mid(i + 1);
            break;
        }
        if (!LooksLikeOption(argument)) {
            line.operands += argument;
            continue;
        }
        // "-h" is the only short form accepted; any other single-dash argument such as "-x" has no
        // "--" prefix, so it is never looked up and is refused as unknown.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
            continue;
        }
        if (argument == QLatin1String("--version")) {
            line.version = true;
            continue;
        }
        // Split at the first '=': "--data=a=b" gives the name "--data" and the value "a=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionSpec* option =
            name.startsWith(QLatin1String("--")) ? Find(options, name) : nullptr;
        if (option == nullptr) {
            throw WrongUsage{QStringLiteral("neznámá volba „%1“").arg(name)};
        }
        // Checked by name, so "--data x --data=y" is refused even though the two forms differ.
        if (line.values.contains(name)) {
            throw WrongUsage{QStringLiteral("volba %1 je uvedena dvakrát").arg(name)};
        }
        QString value;
        if (!option->takesValue) {
            if (equals >= 0) {
                throw WrongUsage{QStringLiteral("volba %1 nemá hodnotu").arg(name)};
            }
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !LooksLikeOption(arguments[i + 1])) {
            value = arguments[++i];
        } else {
            throw WrongUsage{QStringLiteral("volbě %1 chybí hodnota").arg(name)};
        }
        // A switch is stored with an empty value, so Has finds it and Value gives "".
        line.values.insert(name, value);
    }
    return line;
}
