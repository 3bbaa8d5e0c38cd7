/*
 * Builds the print settings dialog from group boxes of check boxes, radio buttons and two spin
 * boxes, and converts between its controls and a PrintOptions. SetOptions fills the controls and
 * Options reads them back; curves and header fields map by index through fixed orders, spans
 * through spanOrder, scales and orientations by their enum's value. The two fixed-scale spin boxes
 * are enabled only while the fixed scale is chosen, which EnableFixedScale keeps up on each toggle
 * of a scale button. The constructor ends by loading the defaults, so a dialog shown without
 * SetOptions still has a span, a scale and an orientation checked.
 */
#include "PrintSettingsDialog.h"

#include "widgets/ObjectNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A group box with a vertical layout, so AddTo can append controls to it through layout().
QGroupBox* Group(const QString& title, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    new QVBoxLayout(group);
    return group;
}

// Creates a labelled control as a child of the group and stacks it under those added before;
// Control must take a text and a parent.
template <class Control> Control* AddTo(QGroupBox* group, const QString& text) {
    auto* control = new Control(text, group);
    group->layout()->addWidget(control);
    return control;
}

// The spans and the header's fields in the order the dialog lists them.
constexpr std::array<ReportSpan, 3> spanOrder = {ReportSpan::VisibleWindow,
                                                 ReportSpan::BetweenCursors, ReportSpan::WholeRun};

constexpr std::array<PrintHeaderField, 6> headerOrder = {
    headerPatientName, headerBirthNumber, headerDoctor, headerClinic, headerPrintedAt, headerNotes};

} // namespace

PrintSettingsDialog::PrintSettingsDialog(QWidget* parent)
    : QDialog(parent), secondsPerCentimetre(new QDoubleSpinBox(this)),
      valuesPerCentimetre(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("Nastavení tisku"));
    setObjectName(QStringLiteral("PrintSettingsDialog"));

    QGroupBox* curveGroup = Group(QStringLiteral("Křivky"), this);
    const std::array<QString, 6> curveNames = {QStringLiteral("kanál A"), QStringLiteral("kanál B"),
                                               QStringLiteral("kanál C"), QStringLiteral("kanál D"),
                                               QStringLiteral("kanál E"), QStringLiteral("průměr")};
    // Check box i stands for PrintOptions::curves[i], channels A to E then the average; object
    // names count from 1.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        curves[i] = AddTo<QCheckBox>(curveGroup, curveNames[i]);
        curves[i]->setObjectName(QStringLiteral("PrintCurveCheckBox%1").arg(i + 1));
    }

    QGroupBox* spanGroup = Group(QStringLiteral("Úsek"), this);
    const std::array<QString, 3> spanNames = {QStringLiteral("&zobrazený úsek"),
                                              QStringLiteral("mezi &kurzory"),
                                              QStringLiteral("&celé měření")};
    // Button i stands for spanOrder[i], not for ReportSpan's value i, since the dialog lists
    // between the cursors before the whole run.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        spans[i] = AddTo<QRadioButton>(spanGroup, spanNames[i]);
        spans[i]->setObjectName(QStringLiteral("PrintSpanButton%1").arg(i + 1));
    }

    QGroupBox* scaleGroup = Group(QStringLiteral("Měřítko"), this);
    const std::array<QString, 3> scaleNames = {QStringLiteral("jako na &obrazovce"),
                                               QStringLiteral("na šířku &stránky"),
                                               QStringLiteral("&pevné:")};
    for (std::size_t i = 0; i < scales.size(); ++i) {
        scales[i] = AddTo<QRadioButton>(scaleGroup, scaleNames[i]);
        scales[i]->setObjectName(QStringLiteral("PrintScaleButton%1").arg(i + 1));
        // toggled fires for the button being checked and for the one being unchecked, so the spin
        // boxes follow each change of scale.
        connect(scales[i], &QRadioButton::toggled, this, &PrintSettingsDialog::EnableFixedScale);
    }
    // Two decimals in seconds give steps of 10 ms; the range is the fixed scale's limits in
    // seconds, 0.01 to 600 s/cm.
    secondsPerCentimetre->setDecimals(2);
    secondsPerCentimetre->setRange(fewestMillisecondsPerCentimetre / 1000.0,
                                   mostMillisecondsPerCentimetre / 1000.0);
    secondsPerCentimetre->setSuffix(QStringLiteral(" s/cm"));
    valuesPerCentimetre->setRange(fewestValuesPerCentimetre, mostValuesPerCentimetre);
    valuesPerCentimetre->setSuffix(QStringLiteral(" /cm"));
    SetObjectNames({{secondsPerCentimetre, "PrintSecondsPerCmEdit"},
                    {valuesPerCentimetre, "PrintValuesPerCmEdit"}});
    // The two spin boxes sit in a row indented under the fixed-scale button.
    auto* fixedScale = new QHBoxLayout;
    fixedScale->addSpacing(20);
    fixedScale->addWidget(secondsPerCentimetre);
    fixedScale->addWidget(valuesPerCentimetre);
    // Group always installs a QVBoxLayout, so this cast holds.
    static_cast<QVBoxLayout*>(scaleGroup->layout())->addLayout(fixedScale);

    QGroupBox* pageGroup = Group(QStringLiteral("Stránka"), this);
    // Indexed by PrintOrientation's value, landscape 0 and portrait 1, as SetOptions relies on.
    orientations[0] = AddTo<QRadioButton>(pageGroup, QStringLiteral("na š&ířku"));
    orientations[1] = AddTo<QRadioButton>(pageGroup, QStringLiteral("na &výšku"));
    grid = AddTo<QCheckBox>(pageGroup, QStringLiteral("&mřížka"));
    SetObjectNames({{orientations[0], "PrintLandscapeButton"},
                    {orientations[1], "PrintPortraitButton"},
                    {grid, "PrintGridCheckBox"}});

    QGroupBox* headerGroup = Group(QStringLiteral("Záhlaví stránek"), this);
    const std::array<QString, 6> headerNames = {QStringLiteral("&jméno pacienta"),
                                                QStringLiteral("&rodné číslo"),
                                                QStringLiteral("&lékař"),
                                                QStringLiteral("&ambulance"),
                                                QStringLiteral("&datum a čas tisku"),
                                                QStringLiteral("poz&námky")};
    for (std::size_t i = 0; i < headerFields.size(); ++i) {
        headerFields[i] = AddTo<QCheckBox>(headerGroup, headerNames[i]);
        headerFields[i]->setObjectName(QStringLiteral("PrintHeaderCheckBox%1").arg(i + 1));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("PrintSettingsButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Three columns: curves over both rows at the left, span over page in the middle, scale over
    // header at the right, the buttons across the bottom.
    auto* layout = new QGridLayout(this);
    layout->addWidget(curveGroup, 0, 0, 2, 1);
    layout->addWidget(spanGroup, 0, 1);
    layout->addWidget(pageGroup, 1, 1);
    layout->addWidget(scaleGroup, 0, 2);
    layout->addWidget(headerGroup, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    // Loads the defaults so the radio groups and the spin boxes' enabled state start consistent.
    SetOptions(PrintOptions{});
}

void PrintSettingsDialog::SetOptions(const PrintOptions& options) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        curves[i]->setChecked(options.curves[i]);
    }
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Only the button whose position maps to the stored span is asked to be checked; the radio
        // buttons of one group box are auto-exclusive.
        spans[i]->setChecked(spanOrder[i] == options.span);
    }
    // Scale and orientation index their arrays directly, so both must lie within their enums, as
    // IsValid ensures for stored options.
    scales[std::size_t(options.scale)]->setChecked(true);
    // Stored milliseconds shown as seconds; e.g. 1000 ms shows as 1.00 s/cm.
    secondsPerCentimetre->setValue(options.SecondsPerCentimetre());
    valuesPerCentimetre->setValue(options.valuesPerCentimetre);
    orientations[std::size_t(options.orientation)]->setChecked(true);
    grid->setChecked(options.grid);
    for (std::size_t i = 0; i < headerFields.size(); ++i) {
        headerFields[i]->setChecked(options.Shows(headerOrder[i]));
    }
    // setChecked emits toggled only on a change, so when the scale was already checked the enabled
    // state is set here.
    EnableFixedScale();
}

PrintOptions PrintSettingsDialog::Options() const {
    PrintOptions options;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        options.curves[i] = curves[i]->isChecked();
    }
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Takes the checked button; if none were checked the default span would remain.
        if (spans[i]->isChecked()) {
            options.span = spanOrder[i];
        }
    }
    for (std::size_t i = 0; i < scales.size(); ++i) {
        if (scales[i]->isChecked()) {
            options.scale = PrintScale(i);
        }
    }
    // Rounds back to whole milliseconds; e.g. 1.25 s/cm gives 1250, and any value in the spin
    // box's range lands within the millisecond limits.
    options.millisecondsPerCentimetre = int(std::lround(secondsPerCentimetre->value() * 1000));
    options.valuesPerCentimetre = valuesPerCentimetre->value();
    options.orientation =
        orientations[1]->isChecked() ? PrintOrientation::Portrait : PrintOrientation::Landscape;
    options.grid = grid->isChecked();
    // Cleared first, since the default already holds the patient name and birth number bits.
    options.headerFields = 0;
    for (std::size_t i = 0; i < headerFields.size(); ++i) {
        if (headerFields[i]->isChecked()) {
            options.headerFields |= headerOrder[i];
        }
    }
    return options;
}

void PrintSettingsDialog::EnableFixedScale() {
    // Only the fixed scale uses the two lengths, so they are greyed out for the other scales.
    const bool fixed = scales[std::size_t(PrintScale::Fixed)]->isChecked();
    secondsPerCentimetre->setEnabled(fixed);
    valuesPerCentimetre->setEnabled(fixed);
}
