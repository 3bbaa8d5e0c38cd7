#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The application object. Exceptions that escape an event handler are
// caught here and handed to the main window's handler with the object whose
// event was being handled; nothing else catches and hides them.
class VaskolinApplication : public QApplication {
    Q_OBJECT

public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception* exception)>;

    VaskolinApplication(int& argc, char** argv);

    void SetExceptionHandler(ExceptionHandler handler);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionHandler exceptionHandler;
};
