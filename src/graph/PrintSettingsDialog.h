#pragma once

#include "PrintOptions.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

// "Nastavení tisku": which curves, span and scale "&Tisk" and the report
// print, on which side of the paper, with or without the grid, and what
// heads the printout's pages.
class PrintSettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit PrintSettingsDialog(QWidget* parent);

    void SetOptions(const PrintOptions& options);
    PrintOptions Options() const;

private:
    void EnableFixedScale();

    std::array<QCheckBox*, 6> curves{};
    std::array<QRadioButton*, 3> spans{};
    std::array<QRadioButton*, 3> scales{};
    QDoubleSpinBox* secondsPerCentimetre;
    QSpinBox* valuesPerCentimetre;
    std::array<QRadioButton*, 2> orientations{};
    QCheckBox* grid;
    std::array<QCheckBox*, 6> headerFields{};
};
