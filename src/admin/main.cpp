/*
 * Sets up a Qt core application, sends store messages to standard error, and runs the arguments
 * after the program name.
 */
#include "admin/AdminProgram.h"
#include "admin/StreamMessageService.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    StreamMessageService messages(std::cerr);
    const ScopedMessageService scope(messages);
    return RunAdmin(QCoreApplication::arguments().mid(1), std::cout, std::cerr);
}
