/*
 * Watches every event of the application through a filter on qApp and acts only on dialogs that
 * are top-level windows. A dialog that the window manager minimises is restored, raised and
 * activated on the next turn of the event loop. The hiding of such a dialog queues ReturnFocus,
 * which activates the modal dialog still open or else the visible main window. Owner picks the
 * window a new message box belongs to, falling back to the main window recorded at construction.
 */
#include "app/DialogKeeper.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// The main window of the one keeper there is.
QPointer<QWidget> keptMainWindow;

QDialog* AsWindowDialog(QObject* watched) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Dialogs embedded inside another widget are left alone.
    return dialog != nullptr && dialog->isWindow() ? dialog : nullptr;
}

} // namespace

DialogKeeper::DialogKeeper(QWidget& window) : QObject(&window), mainWindow(window) {
    keptMainWindow = &mainWindow;
    qApp->installEventFilter(this);
}

DialogKeeper::~DialogKeeper() {
    // The pointer is cleared only while it still names this keeper's window, so a newer keeper's
    // window is kept.
    if (keptMainWindow == &mainWindow) {
        keptMainWindow = nullptr;
    }
}

QWidget* DialogKeeper::Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    return keptMainWindow;
}

bool DialogKeeper::eventFilter(QObject* watched, QEvent* event) {
    QDialog* dialog = nullptr;
    if ((event->type() == QEvent::WindowStateChange || event->type() == QEvent::Hide) &&
        (dialog = AsWindowDialog(watched)) != nullptr) {
        // The pointer is guarded because the dialog may be deleted before the queued call runs.
        const QPointer<QDialog> shown = dialog;
        if (event->type() == QEvent::Hide) {
            // This is deferred to the next turn of the event loop, after the hide has finished.
            QTimer::singleShot(0, this, [this] { ReturnFocus(); });
        } else if (dialog->windowState().testFlag(Qt::WindowMinimized)) {
            QTimer::singleShot(0, this, [shown] {
                if (shown != nullptr && shown->isVisible()) {
                    shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
                    shown->raise();
                    shown->activateWindow();
                }
            });
        }
    }
    // The event is never consumed, so the dialog still gets it.
    return false;
}

void DialogKeeper::ReturnFocus() {
    QWidget* back = QApplication::activeModalWidget();
    // A hidden main window is not brought back.
    if (back == nullptr && mainWindow.isVisible()) {
        back = &mainWindow;
    }
    if (back != nullptr && QApplication::activeWindow() != back) {
        back->raise();
        back->activateWindow();
    }
}
