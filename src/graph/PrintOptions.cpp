/*
 * Checks each print option against its limits, so options read from or written to a file stay
 * within range.
 */
#include "PrintOptions.h"

bool PrintOptions::IsValid() const {
    // The enums are unsigned bytes, so each needs only an upper bound; the mask test rejects
    // header bits 6 and 7.
    return span <= ReportSpan::BetweenCursors && scale <= PrintScale::Fixed &&
           orientation <= PrintOrientation::Portrait &&
           millisecondsPerCentimetre >= fewestMillisecondsPerCentimetre &&
           millisecondsPerCentimetre <= mostMillisecondsPerCentimetre &&
           valuesPerCentimetre >= fewestValuesPerCentimetre &&
           valuesPerCentimetre <= mostValuesPerCentimetre && (headerFields & ~allHeaderFields) == 0;
}
