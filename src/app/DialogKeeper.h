#pragma once

#include <QObject>

class QWidget;

// Keeps every dialog and message box of the program with its main window,
// so that none can hide the program: a dialog that a window manager
// minimises comes back at once (the program waits for it, and under some
// window managers nothing else would bring it back), and when a dialog
// closes the focus goes back to the window it returns to: the dialog still
// open beneath it, or the main window.
class DialogKeeper : public QObject {
    Q_OBJECT

public:
    // Watches every window of the application for the main window's
    // lifetime.
    explicit DialogKeeper(QWidget& mainWindow);
    ~DialogKeeper() override;
    DialogKeeper(const DialogKeeper&) = delete;
    DialogKeeper& operator=(const DialogKeeper&) = delete;

    // The window a new message box belongs to: the open dialog, the active
    // window, or the main window even while the program is not active.
    static QWidget* Owner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturnFocus();

    QWidget& mainWindow;
};
