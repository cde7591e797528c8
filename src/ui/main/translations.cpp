/*
 * Loads Qt's Simplified Chinese catalogue from Qt's installed translations folder and installs it
 * on the application, returning the translator or null when either step fails.
 */
#include "ui/main/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrel::ui {

QTranslator* installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // "qt_zh_CN" pulls in qtbase_zh_CN and the other modules' files.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleted here because a translator that failed to load or install would otherwise stay
        // parented to app, unused.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace kestrel::ui
