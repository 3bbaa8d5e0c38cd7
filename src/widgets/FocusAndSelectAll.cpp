#include "widgets/FocusAndSelectAll.h"

#include <QLineEdit>

// A field keeps its selection while a message box has the focus, so the
// text is still selected when the doctor has answered the box and is back.
void FocusAndSelectAll(QLineEdit& field) {
    field.setFocus();
    field.selectAll();
}
