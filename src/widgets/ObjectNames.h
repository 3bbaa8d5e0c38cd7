#pragma once

#include <QObject>

#include <initializer_list>

// A control and the object name it is known by.
struct ObjectName {
    QObject* object;
    const char* name;
};

// Gives the controls of a form their object names. The error title
// "Chyba! (class,sender)" shows the sender's object name, and the doctor
// reads these names there, so they stay as the program has always shown
// them, whatever the members are called. Each form calls this once, with
// the table of all its controls.
void SetObjectNames(std::initializer_list<ObjectName> names);
