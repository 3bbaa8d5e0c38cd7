#pragma once

#include "store/AuditLog.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

// The administrator's view of the audit log: a table of its entries,
// newest first, filtered by a doctor's login and by the day they start
// from. Reads the log once, as it stands when the dialog opens.
class AuditLogDialog : public QDialog {
    Q_OBJECT

public:
    explicit AuditLogDialog(QWidget* parent = nullptr);

    // The rows shown, as the log holds them (for tests).
    int ShownRows() const;
    QString ShownLine(int row) const;

    void SetDoctorFilter(const QString& login);
    void SetSince(std::optional<QDate> day);

private:
    void ShowFiltered();

    std::optional<std::vector<AuditEntry>> entries;
    std::vector<AuditEntry> shown;
    QLineEdit* doctorEdit;
    QCheckBox* sinceBox;
    QDateEdit* sinceEdit;
    QTableWidget* table;
    QLabel* statusLabel;
};
