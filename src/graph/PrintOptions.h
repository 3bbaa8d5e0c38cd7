#pragma once

#include "ReportLayout.h"

#include <array>
#include <cstdint>

// How the graph is printed, by "&Tisk" and by the report, as the doctor set
// it in the print settings. Its default is the printout as it always was:
// "&Tisk" prints the display's picture, the report the visible window at
// the display's zoom, in landscape, with the grid.

// The horizontal and vertical scale of the printed graphs: the display's
// zoom, the whole span across the page's width, or fixed lengths per
// centimetre of paper.
enum class PrintScale : std::uint8_t { AsDisplayed, FitToPage, Fixed };

enum class PrintOrientation : std::uint8_t { Landscape, Portrait };

// What heads each page of the printout, as bits of `headerFields`.
enum PrintHeaderField : std::uint8_t {
    headerPatientName = 1 << 0,
    headerBirthNumber = 1 << 1,
    headerDoctor = 1 << 2,
    headerClinic = 1 << 3,
    headerPrintedAt = 1 << 4,
    headerNotes = 1 << 5,
};
inline constexpr std::uint8_t allHeaderFields = (1 << 6) - 1;

// The probe's sampling period: one time index is 10 ms.
inline constexpr int millisecondsPerTimeIndex = 10;

// The limits of the fixed scale.
inline constexpr int fewestMillisecondsPerCentimetre = 10;
inline constexpr int mostMillisecondsPerCentimetre = 600000;
inline constexpr int fewestValuesPerCentimetre = 1;
inline constexpr int mostValuesPerCentimetre = 10000;

struct PrintOptions {
    // Channels A to E and the average, of both measurements; a curve is
    // printed when it is chosen here and shown on the display.
    std::array<bool, 6> curves{true, true, true, true, true, true};
    ReportSpan span = ReportSpan::VisibleWindow;
    PrintScale scale = PrintScale::AsDisplayed;
    // The fixed scale: time and values per centimetre of paper.
    int millisecondsPerCentimetre = 1000;
    int valuesPerCentimetre = 50;
    PrintOrientation orientation = PrintOrientation::Landscape;
    bool grid = true;
    std::uint8_t headerFields = headerPatientName | headerBirthNumber;

    bool operator==(const PrintOptions&) const = default;

    // Whether "&Tisk" prints the display's picture as it always did.
    bool PrintsDisplayPicture() const { return *this == PrintOptions{}; }
    bool Shows(PrintHeaderField field) const { return (headerFields & field) != 0; }
    double SecondsPerCentimetre() const { return millisecondsPerCentimetre / 1000.0; }
    // Whether every field lies within its limits, as a stored file must.
    bool IsValid() const;
};
