#include "BackupNames.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <functional>

std::string ArchiveNameAt(const QDateTime& time) {
    return "vaskolin-" + time.toString(QStringLiteral("yyyy-MM-dd_HHmmss")).toStdString() +
           ".tar.zst";
}

bool IsArchiveName(const std::string& name) {
    static const QRegularExpression form(
        QStringLiteral("^vaskolin-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\\.tar\\.zst$"));
    return form.match(QString::fromStdString(name)).hasMatch();
}

std::vector<std::string> ArchivesBeyond(std::vector<std::string> names, const std::string& made,
                                        int keep) {
    // The archive just made stays whatever the others' names say: a clock
    // set back may have named an older one later.
    std::erase_if(names,
                  [&](const std::string& name) { return name == made || !IsArchiveName(name); });
    std::sort(names.begin(), names.end(), std::greater<>());
    const auto othersKept = std::size_t(std::max(keep - 1, 0));
    if (names.size() <= othersKept) {
        return {};
    }
    return {names.begin() + std::ptrdiff_t(othersKept), names.end()};
}
