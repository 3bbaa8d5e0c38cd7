#pragma once

class QLineEdit;

// Puts the focus into a field with its whole text selected, as reaching it
// with Tab does, so that the first key the doctor presses replaces what the
// field shows (a placeholder such as "jméno", a refused value) instead of
// being added to it. Every place where the program itself moves the focus
// into a single-line field goes through here. A notes box is not: it keeps
// its cursor at the end, so that no key replaces notes already written.
void FocusAndSelectAll(QLineEdit& field);
