#pragma once

#include <QDialog>
#include <QSize>

// Gives a dialog the frame of a small tool window: a title bar with only a
// close box and a fixed client area. Each time it opens it is centred over
// the window it belongs to (the screen when it has none).
void MakeToolWindow(QDialog& dialog, const QString& caption, QSize clientSize);
