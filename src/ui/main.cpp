// kestrel: the desktop program. Usage: kestrel [--data-dir DIR]

#include "core/store/data_dir.h"
#include "platform/qt_settings_store.h"
#include "ui/main/main_window.h"
#include "ui/main/translations.h"
#include "ui/platform/url_opener.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>

// Starts the Qt application, installs its translations and parses the command line, where --help
// is answered by QCommandLineParser before any window exists. The optional --data-dir value, the
// environment variable named by kDataDirEnvironment and the executable's directory go to
// resolveDataDir, whose result, a Qt-backed settings store and a desktop URL opener build the main
// window. The event loop then runs until the application quits.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrel"));
    kestrel::ui::installQtTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("华东15选5Quillmark"));
    parser.addHelpOption();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                           QStringLiteral("数据目录：kestrel.mdb 和导出文件所在的目录"),
                                           QStringLiteral("DIR"));
    parser.addOption(dataDirOption);
    parser.process(app);

    std::optional<std::string> dataDir;
    if (parser.isSet(dataDirOption))
        dataDir = parser.value(dataDirOption).toStdString();

    kestrel::QtSettingsStore settingsStore;
    kestrel::ui::DesktopUrlOpener urlOpener;
    kestrel::ui::MainWindow window(
        kestrel::resolveDataDir(dataDir, std::getenv(kestrel::kDataDirEnvironment), kestrel::executableDir()),
        settingsStore, urlOpener);
    window.show();
    return QApplication::exec();
}
