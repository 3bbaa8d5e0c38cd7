#pragma once

#include <QUrl>

class QWidget;

// Where the manual lives inside the program, and which of its sections
// tells of each page and dialog.

// The manual's first page.
QUrl ManualStart();

// The section about the page or dialog, or about the nearest one holding
// it; the manual's first page for a window it does not tell of.
QUrl ManualSectionOf(const QWidget* widget);

// The section of the messages the program shows and what to do about each.
QUrl ManualMessages();

// Whether the address is a page of the manual compiled into the program.
bool IsInManual(const QUrl& address);
