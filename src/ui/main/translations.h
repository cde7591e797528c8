#pragma once
// Qt's own texts (standard buttons, file dialogs, context menus of fields) in Chinese, so that
// every dialog speaks the program's language.

class QCoreApplication;
class QTranslator;

namespace kestrel::ui {

// Loads Qt's Simplified Chinese translations into app and returns them (owned by app); null
// when they are not installed, and the standard dialogs then stay in English.
QTranslator* installQtTranslations(QCoreApplication& app);

} // namespace kestrel::ui
