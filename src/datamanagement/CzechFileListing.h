#pragma once

#include <QIdentityProxyModel>

// The listing of a file dialog as a Czech desktop shows it, whatever the
// system's language: the column headings, each entry's size, kind
// ("Složka", "Soubor zst") and date of change (16.12.2026 10:30).
class CzechFileListing : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};
