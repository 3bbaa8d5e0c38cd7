/*
 * Turns a dialog into a modal, fixed-size tool window and attaches an event filter that places it
 * each time it is shown. The filter, owned by the dialog, reacts only to Show and lets every event
 * through. Placement centres the dialog over its owner's top-level window, or over the screen's
 * available area when there is no owner, then pushes it back inside that area.
 */
#include "ToolWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Where a tool window opens: watches its showing.
class ToolWindowPlacement : public QObject {
public:
    explicit ToolWindowPlacement(QDialog& watchedDialog)
        : QObject(&watchedDialog), dialog(watchedDialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog && event->type() == QEvent::Show) {
            CentreOverOwner();
        }
        return false;
    }

private:
    // The client areas share their centre, so with frames of the same kind
    // the frames do too. The dialog stays on the owner's screen.
    void CentreOverOwner() {
        // The owner is the parent's top-level window, so a dialog parented to an inner widget
        // still centres over the whole window.
        const QWidget* owner =
            dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
        const QScreen* screen =
            owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return;
        }
        const QRect area = screen->availableGeometry();
        QRect placed(QPoint(), dialog.size());
        placed.moveCenter(owner != nullptr ? owner->geometry().center() : area.center());
        // Right and bottom are clamped before left and top, so a dialog bigger than the area ends
        // up at its top-left. Example: area 0 to 1023, a 400-wide dialog centred at 1000 spans 800
        // to 1199; moveRight gives 624 to 1023.
        placed.moveRight(qMin(placed.right(), area.right()));
        placed.moveBottom(qMin(placed.bottom(), area.bottom()));
        placed.moveLeft(qMax(placed.left(), area.left()));
        placed.moveTop(qMax(placed.top(), area.top()));
        dialog.setGeometry(placed);
    }

    QDialog& dialog;
};

} // namespace

void MakeToolWindow(QDialog& dialog, const QString& caption, QSize clientSize) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(clientSize);
    dialog.setModal(true);
    // Parented to the dialog, so the filter is deleted with it and never outlives the dialog it
    // refers to.
    new ToolWindowPlacement(dialog);
}
