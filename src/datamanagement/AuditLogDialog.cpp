/*
 * Builds the audit dialog in code: a filter row with a doctor login field and an optional start
 * day, the table, and a status line with a close button. The log is read once, in the constructor.
 * Every change to a filter runs ShowFiltered, which filters the same entries again, reverses them
 * so the newest are on top, and rebuilds the table. The test accessors read the same shown vector
 * the table was built from, so a row number means the same entry in both.
 */
#include "AuditLogDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { TimeColumn, WhoColumn, ActionColumn, ObjectColumn, ColumnCount };

QString ObjectText(const AuditEntry& entry) {
    QStringList fields;
    for (const auto& [key, value] : entry.object) {
        fields.append(key + QLatin1Char('=') + value);
    }
    return fields.join(QLatin1Char(' '));
}

} // namespace

AuditLogDialog::AuditLogDialog(QWidget* parent)
    : QDialog(parent), entries(AuditLog().Read()), doctorEdit(new QLineEdit(this)),
      sinceBox(new QCheckBox(QStringLiteral("Od data:"), this)), sinceEdit(new QDateEdit(this)),
      table(new QTableWidget(0, ColumnCount, this)), statusLabel(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Deník činností"));
    setObjectName(QStringLiteral("AuditLogDialog"));
    doctorEdit->setObjectName(QStringLiteral("AuditDoctorEdit"));
    sinceBox->setObjectName(QStringLiteral("AuditSinceBox"));
    sinceEdit->setObjectName(QStringLiteral("AuditSinceEdit"));
    table->setObjectName(QStringLiteral("AuditTable"));

    doctorEdit->setMaxLength(8);
    sinceEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    sinceEdit->setCalendarPopup(true);
    sinceEdit->setDate(QDate::currentDate());
    // Stays disabled until the checkbox is ticked; the toggled handler enables it.
    sinceEdit->setEnabled(false);
    table->setHorizontalHeaderLabels({QStringLiteral("Čas"), QStringLiteral("Kdo"),
                                      QStringLiteral("Činnost"), QStringLiteral("Týká se")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Lékař:"), this));
    filters->addWidget(doctorEdit);
    filters->addSpacing(12);
    filters->addWidget(sinceBox);
    filters->addWidget(sinceEdit);
    filters->addStretch();
    auto* closeButton = new QPushButton(QStringLiteral("Zavřít"), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusLabel, 1);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table, 1);
    layout->addLayout(bottom);
    resize(820, 480);

    connect(doctorEdit, &QLineEdit::textChanged, this, &AuditLogDialog::ShowFiltered);
    connect(sinceBox, &QCheckBox::toggled, this, [this](bool on) {
        sinceEdit->setEnabled(on);
        ShowFiltered();
    });
    connect(sinceEdit, &QDateEdit::dateChanged, this, &AuditLogDialog::ShowFiltered);
    // Fills the table once for the opening state: no doctor and no day.
    ShowFiltered();
}

int AuditLogDialog::ShownRows() const {
    return table->rowCount();
}

QString AuditLogDialog::ShownLine(int row) const {
    // at() throws for a row outside the shown entries.
    return shown.at(std::size_t(row)).Line();
}

void AuditLogDialog::SetDoctorFilter(const QString& login) {
    doctorEdit->setText(login);
}

void AuditLogDialog::SetSince(std::optional<QDate> day) {
    // The day is set before the box is ticked, so the filter that the toggle runs already uses it.
    // With the box already ticked, dateChanged alone refilters. An empty day keeps the old date
    // and only unticks the box.
    if (day) {
        sinceEdit->setDate(*day);
    }
    sinceBox->setChecked(day.has_value());
}

void AuditLogDialog::ShowFiltered() {
    // A log that could not be read leaves the table empty and says so, and later filter changes
    // end here too.
    if (!entries) {
        statusLabel->setText(QStringLiteral("Deník činností data/audit.log nelze přečíst."));
        return;
    }
    AuditFilter filter;
    filter.doctor = doctorEdit->text().trimmed();
    if (sinceBox->isChecked()) {
        filter.since = sinceEdit->date();
    }
    shown = FilterAudit(*entries, filter);
    // Reversed so that the newest entry, the last one in the log, becomes row 0.
    std::reverse(shown.begin(), shown.end());
    table->setRowCount(int(shown.size()));
    for (int row = 0; row < int(shown.size()); ++row) {
        const AuditEntry& entry = shown[std::size_t(row)];
        const QStringList cells = {entry.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                   entry.who, entry.action, ObjectText(entry)};
        for (int column = 0; column < ColumnCount; ++column) {
            // The table owns each new item, and setItem replaces whatever item the row held from
            // the previous filter.
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    table->resizeColumnsToContents();
    // For example, it shows "Záznamů: 3 z 120" when 3 of 120 entries pass the filters.
    statusLabel->setText(QStringLiteral("Záznamů: %1 z %2").arg(shown.size()).arg(entries->size()));
}
