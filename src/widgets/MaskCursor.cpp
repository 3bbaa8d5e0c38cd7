#include "widgets/MaskCursor.h"

#include <QEvent>
#include <QLineEdit>

namespace {

class MaskCursor : public QObject {
public:
    explicit MaskCursor(QLineEdit& watchedField) : QObject(&watchedField), field(watchedField) {
        field.installEventFilter(this);
    }

protected:
    // A click places the cursor as it is pressed, so the cursor is put right
    // once the button is let go; the focus arrives before the widget sees it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &field && !field.hasSelectedText() &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)) {
            PutCursorRight();
        }
        return false;
    }

private:
    void PutCursorRight() {
        const QString blank = field.inputMask().section(QLatin1Char(';'), 1);
        const qsizetype firstEmpty =
            blank.isEmpty() ? -1 : field.displayText().indexOf(blank.front());
        if (firstEmpty < 0) {
            field.selectAll();
        } else if (field.cursorPosition() > firstEmpty) {
            field.setCursorPosition(int(firstEmpty));
        }
    }

    QLineEdit& field;
};

} // namespace

void KeepCursorWhereTypingGoes(QLineEdit& field) {
    new MaskCursor(field);
}
