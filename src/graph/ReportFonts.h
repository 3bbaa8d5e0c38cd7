#pragma once

#include <QFont>

// The report's typeface at this size, in points.
QFont ReportFont(double points, bool bold = false);
