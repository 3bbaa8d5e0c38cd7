#pragma once

#include "CurveColoursFile.h"

#include <QColor>

#include <array>
#include <cstddef>

class QLabel;
class QWidget;
struct Session;
struct UserRecord;

// The twelve swatches beside the graph page's curve boxes: each shows, in
// its text colour, the colour its curve is drawn in. A click offers the
// colour dialog; the logged-in doctor's choice is kept in his colours file
// and given back at his next login.
class CurveColourLabels {
public:
    explicit CurveColourLabels(const std::array<QLabel*, 12>& swatches);

    QColor Colour(std::size_t curve) const;

    // Offers the colour dialog for `swatch`; a chosen colour is shown and,
    // with a doctor logged in, written to his file (error 3 when it cannot
    // be).
    void Choose(QLabel& swatch, const Session& session, QWidget* parent);

    // Shows the colours the doctor chose before, or the page's own colours
    // when he has chosen none, so that no colour of the doctor logged in
    // before stays on (and is saved as his).
    void ShowColoursOf(const UserRecord& doctor);

private:
    CurveColours Shown() const;
    void Show(const CurveColours& colours);

    std::array<QLabel*, 12> swatches;
    CurveColours defaults;
};
