#pragma once

#include <QApplication>

// The application object. Handlers of the program run guarded where Qt
// calls them; an exception that still reaches the event loop is caught
// here and handed to the program-wide handler with the object whose event
// was being handled, instead of ending the program.
class VaskolinApplication : public QApplication {
    Q_OBJECT

public:
    VaskolinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
