/*
 * Builds the report's DejaVu Sans font at a fractional point size, optionally bold.
 */
#include "ReportFonts.h"

QFont ReportFont(double points, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
