#pragma once

class QLineEdit;

// Keeps the cursor of a masked field where typing takes effect: however the
// field got the focus (the Tab key, a click on its page's tab, an access
// key, a click anywhere in it), the cursor never lies past the first empty
// position of the mask, and a field with every position filled has its
// text selected, so that typing replaces it.
void KeepCursorWhereTypingGoes(QLineEdit& field);
