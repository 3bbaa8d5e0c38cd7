/*
 * Catches F1 for the whole application through an event filter on qApp and opens the help window
 * at the manual section for the window in which F1 was pressed. The help window is held in a
 * guarded pointer. When F1 comes from a modal dialog, the help window is reparented to that dialog
 * so it stays usable while the dialog blocks the rest; otherwise it belongs to the main window.
 */
#include "app/HelpKey.h"

#include "app/ManualSections.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

HelpKey::HelpKey(QWidget& window, std::function<QWidget*()> page)
    : QObject(&window), mainWindow(window), currentPage(std::move(page)) {
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey() {
    qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    // Only an unmodified F1 on a widget is taken; Shift+F1 and other keys go on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) {
        return false;
    }
    QWidget* window = static_cast<QWidget*>(watched)->window();
    // F1 pressed inside the help window itself is left to that window.
    if (window == helpWindow) {
        return false;
    }
    ShowHelpFor(window);
    return true;
}

void HelpKey::ShowHelpFor(QWidget* window) {
    QWidget* about = window == &mainWindow ? currentPage() : window;
    // A dialog waiting for an answer blocks every window but its own.
    QWidget* owner = QApplication::activeModalWidget() == window ? window : &mainWindow;
    // A null pointer also covers a help window that was deleted along with the dialog that owned
    // it.
    if (helpWindow == nullptr) {
        helpWindow = new HelpWindow(owner);
    } else if (helpWindow->parentWidget() != owner) {
        // The flags are passed again so that the reparented widget stays a separate window.
        helpWindow->setParent(owner, helpWindow->windowFlags());
    }
    // A message box opens the list of messages, whichever page it is over.
    helpWindow->ShowSection(qobject_cast<QMessageBox*>(window) != nullptr ? ManualMessages()
                                                                          : ManualSectionOf(about));
}
