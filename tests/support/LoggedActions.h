#pragma once

#include "store/AuditLog.h"

#include <string>
#include <vector>

// The audit log's entries in data/, oldest first, each without its time:
// who, the action and its key=value fields, separated by spaces.
inline std::vector<std::string> LoggedActions() {
    std::vector<std::string> described;
    for (const AuditEntry& entry : AuditLog().Read().value_or(std::vector<AuditEntry>{})) {
        QString text = entry.who + QLatin1Char(' ') + entry.action;
        for (const auto& [key, value] : entry.object) {
            text += QLatin1Char(' ') + key + QLatin1Char('=') + value;
        }
        described.push_back(text.toStdString());
    }
    return described;
}
