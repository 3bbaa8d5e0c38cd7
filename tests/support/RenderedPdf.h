#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

// Renders the first page of a PDF file back at 150 dpi, a quarter of the
// printing resolution, so that the four-fold picture comes back at its own
// size, with Ghostscript (scripts/install-deps installs it).
inline QImage RenderBack(const QString& pdf) {
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        ADD_FAILURE() << "Ghostscript (gs) renders the PDF back; run scripts/install-deps";
        return {};
    }
    const QString png = pdf + QStringLiteral(".png");
    QProcess process;
    process.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r150",
                       "-sOutputFile=" + png, pdf});
    process.waitForFinished(60000);
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Colours rendered back from a PDF, give or take the renderer's rounding.
inline bool Near(QRgb a, QRgb b, int tolerance = 40) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
