#pragma once

class QApplication;

// The program speaks Czech whatever the system's language: the standard
// dialogs' texts (Ano, Ne, Zrušit, the file, colour and print dialogs) and
// every date, number and size that Qt shows for it.
void UseCzechLanguage(QApplication& application);
