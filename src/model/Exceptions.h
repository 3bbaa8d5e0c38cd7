#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

// Exceptions that leave an event handler are told apart by their run-time
// class name, so these names are part of the program's behaviour.

// The masked birth-number field holds a text that does not fit its mask.
class EDBEditError : public std::runtime_error {
public:
    EDBEditError() : std::runtime_error("EDBEditError") {}
};

// The printing layer found no usable printer.
class EPrinter : public std::runtime_error {
public:
    // `what` says what stopped the printout (which queue, and why), for
    // beneath the printer error's text; empty when nothing more is known.
    explicit EPrinter(QString what = {})
        : std::runtime_error("EPrinter"), detail(std::move(what)) {}
    const QString& Detail() const { return detail; }

private:
    QString detail;
};

// A file that the program must write could not be created or written.
class EFCreateError : public std::runtime_error {
public:
    EFCreateError() : std::runtime_error("EFCreateError") {}
};

// A file that exists could not be read.
class EReadError : public std::runtime_error {
public:
    EReadError() : std::runtime_error("EReadError") {}
};

// The run-time (most derived) class name of an exception, without its
// namespaces ("EPrinter", "bad_alloc").
std::string ExceptionClassName(const std::exception& exception);
