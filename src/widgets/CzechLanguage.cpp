/*
 * Makes Czech the default locale and installs Qt's own Czech catalogue from Qt's translations
 * folder; if that catalogue does not load, Qt's built-in texts stay.
 */
#include "widgets/CzechLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void UseCzechLanguage(QApplication& application) {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_cs"), folder)) {
        QApplication::installTranslator(translator);
    }
}
