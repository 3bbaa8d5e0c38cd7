#pragma once

class QLineEdit;
class QPlainTextEdit;

// Puts the focus into a field with its whole text selected, as reaching it
// with Tab does, so that the first key the doctor presses replaces what the
// field shows (a placeholder such as "jméno", a refused value) instead of
// being added to it. Every place where the program itself moves the focus
// into a text field goes through here.
void FocusAndSelectAll(QLineEdit& field);
void FocusAndSelectAll(QPlainTextEdit& field);
