/*
 * Keeps the twelve curve colours in the text colour of the swatch labels themselves, so the labels
 * hold what is shown; the colours the labels carry at construction become the defaults for a
 * doctor without a file.
 */
#include "CurveColourLabels.h"

#include "model/ReportError.h"
#include "model/Session.h"

#include <QColorDialog>
#include <QLabel>

namespace {
QColor FontColour(const QLabel& label) {
    return label.palette().color(QPalette::WindowText);
}

void SetFontColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}
} // namespace

// Shown() reads the labels as they are now, so they must already carry the page's colours when
// this runs.
CurveColourLabels::CurveColourLabels(const std::array<QLabel*, 12>& labels)
    : swatches(labels), defaults(Shown()) {}

QColor CurveColourLabels::Colour(std::size_t curve) const {
    return FontColour(*swatches[curve]);
}

CurveColours CurveColourLabels::Shown() const {
    CurveColours colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = Colour(i);
    }
    return colours;
}

void CurveColourLabels::Choose(QLabel& swatch, const Session& session, QWidget* parent) {
    QColorDialog colourDialog(FontColour(swatch), parent);
    colourDialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (colourDialog.exec() != QDialog::Accepted) {
        return;
    }
    SetFontColour(swatch, colourDialog.selectedColor());
    // The doctor finds his colours again at his next login.
    if (session.loggedIn && !WriteCurveColours(session.doctor, Shown())) {
        ReportError(ErrorCode::CannotWriteToDisk);
    }
}

void CurveColourLabels::ShowColoursOf(const UserRecord& doctor) {
    // A failed or unreadable file falls back to the defaults just as a missing one does.
    Show(ReadCurveColours(doctor).value_or(defaults));
}

void CurveColourLabels::Show(const CurveColours& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SetFontColour(*swatches[i], colours[i]);
    }
}
