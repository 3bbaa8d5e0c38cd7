#pragma once

#include "app/HelpWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// F1 anywhere in the program opens the manual at the section about the
// page or dialog in which it was pressed, or at the list of messages when
// it was pressed in a message box. The help window stays open
// beside the program; when F1 is pressed in a dialog that waits for an
// answer, the window goes with that dialog so that it can be read and
// scrolled meanwhile.
class HelpKey : public QObject {
    Q_OBJECT

public:
    // `currentPage` tells which page of the main window is showing.
    HelpKey(QWidget& mainWindow, std::function<QWidget*()> currentPage);
    ~HelpKey() override;
    HelpKey(const HelpKey&) = delete;
    HelpKey& operator=(const HelpKey&) = delete;

    // Opens the manual at the section about the window (the main window
    // means its current page).
    void ShowHelpFor(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& mainWindow;
    std::function<QWidget*()> currentPage;
    // Goes with the dialog it was opened from, and is made again when
    // that dialog took it along on closing.
    QPointer<HelpWindow> helpWindow;
};
