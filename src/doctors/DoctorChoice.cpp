/*
 * Helpers that offer a patient's possible new doctors in a combo box. OtherDoctors reads the list
 * once; FillDoctorChoice adds one item per doctor in the vector's order; ChosenDoctor maps the
 * combo's current index back into that same vector, so callers must pass the same vector to both.
 */
#include "doctors/DoctorChoice.h"

#include "model/ReportError.h"
#include "store/DoctorAccounts.h"

#include <QComboBox>
#include <QStringList>

QString DoctorName(const UserRecord& doctor) {
    QStringList names;
    for (const QString& name : {doctor.firstName.Text(), doctor.surname.Text()}) {
        // Empty names are left out: first name "Jan", no surname and login "novak" give "Jan
        // (novak)".
        if (!name.isEmpty()) {
            names << name;
        }
    }
    names << QStringLiteral("(%1)").arg(doctor.login.Text());
    return names.join(QLatin1Char(' '));
}

std::vector<UserRecord> OtherDoctors(std::string_view exceptLogin) {
    const Result<std::vector<DoctorSummary>> listed = ListDoctors();
    // Failures are reported even when a list came back; with no list at all the result is empty.
    ReportFailures(listed.Failures());
    std::vector<UserRecord> doctors;
    if (listed.HasValue()) {
        for (const DoctorSummary& summary : listed.Value()) {
            // Every doctor whose login differs from exceptLogin is kept, in the order the list
            // returns.
            if (summary.doctor.login != exceptLogin) {
                doctors.push_back(summary.doctor);
            }
        }
    }
    return doctors;
}

void FillDoctorChoice(QComboBox& choice, const std::vector<UserRecord>& doctors) {
    choice.clear();
    for (const UserRecord& doctor : doctors) {
        choice.addItem(DoctorName(doctor));
    }
}

std::optional<UserRecord> ChosenDoctor(const QComboBox& choice,
                                       const std::vector<UserRecord>& doctors) {
    const int index = choice.currentIndex();
    // The index is -1 when the combo is empty or nothing is selected; the upper bound also covers
    // a vector shorter than the combo.
    if (index < 0 || std::size_t(index) >= doctors.size()) {
        return std::nullopt;
    }
    return doctors[std::size_t(index)];
}
