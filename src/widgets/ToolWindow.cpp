#include "ToolWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// Where a tool window opens and that it stays open: watches its showing and
// its window state.
class ToolWindowPlacement : public QObject {
public:
    explicit ToolWindowPlacement(QDialog& watchedDialog)
        : QObject(&watchedDialog), dialog(watchedDialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog) {
            if (event->type() == QEvent::Show) {
                CentreOverOwner();
            } else if (event->type() == QEvent::WindowStateChange &&
                       dialog.windowState().testFlag(Qt::WindowMinimized)) {
                // A window manager may still be asked to minimise it; the
                // dialog comes back at once, as the program waits for it.
                QTimer::singleShot(0, &dialog, [this] { Restore(); });
            }
        }
        return false;
    }

private:
    // The client areas share their centre, so with frames of the same kind
    // the frames do too. The dialog stays on the owner's screen.
    void CentreOverOwner() {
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
        placed.moveRight(qMin(placed.right(), area.right()));
        placed.moveBottom(qMin(placed.bottom(), area.bottom()));
        placed.moveLeft(qMax(placed.left(), area.left()));
        placed.moveTop(qMax(placed.top(), area.top()));
        dialog.setGeometry(placed);
    }

    void Restore() {
        if (!dialog.isVisible()) {
            return;
        }
        dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
        dialog.raise();
        dialog.activateWindow();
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
    new ToolWindowPlacement(dialog);
}
