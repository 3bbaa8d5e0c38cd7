#pragma once

class QPlainTextEdit;

// Keeps every character that Windows-1250 cannot hold out of a notes box,
// typed or pasted alike: it is taken out again as soon as it arrives, so
// the notes can always be stored as they are shown. Line breaks and tabs
// stay.
void RefuseNonCp1250Text(QPlainTextEdit& edit);
