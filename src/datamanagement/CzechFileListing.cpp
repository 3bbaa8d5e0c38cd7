/*
 * Proxy over a file dialog's QFileSystemModel that replaces the display texts of the size, kind
 * and date columns and of the four column headings with Czech ones. Every other role, every other
 * column and any source model that is not a QFileSystemModel pass through to QIdentityProxyModel
 * unchanged. The enum's order follows QFileSystemModel's own columns: name, size, type, date
 * modified.
 */
#include "CzechFileListing.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of a file dialog's listing.
enum Column { Name, Size, Kind, Changed };

} // namespace

QVariant CzechFileListing::data(const QModelIndex& index, int role) const {
    // With any other source model the cast yields null and the listing behaves as the plain
    // identity proxy.
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr) {
        return QIdentityProxyModel::data(index, role);
    }
    // The index belongs to the proxy; the file system model answers only for its own indexes.
    const QModelIndex entry = mapToSource(index);
    const bool folder = files->isDir(entry);
    switch (index.column()) {
    case Size:
        return folder ? QString() : QLocale().formattedDataSize(files->size(entry));
    case Kind: {
        if (folder) {
            return QStringLiteral("Složka");
        }
        const QString suffix = files->fileInfo(entry).suffix();
        // The kind comes from the text after the last dot: "zaloha.tar.zst" gives "Soubor zst", a
        // name without a dot gives "Soubor".
        return suffix.isEmpty() ? QStringLiteral("Soubor") : QStringLiteral("Soubor ") + suffix;
    }
    case Changed:
        // Both the date and the sizes above use the program's default QLocale in its short format.
        return QLocale().toString(files->lastModified(entry), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

// Only horizontal display-role headings are replaced, the name column's included; anything else
// falls back to the base class.
QVariant CzechFileListing::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Name:
        return QStringLiteral("Název");
    case Size:
        return QStringLiteral("Velikost");
    case Kind:
        return QStringLiteral("Typ");
    case Changed:
        return QStringLiteral("Změněno");
    default:
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
}
