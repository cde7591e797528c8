/*
 * Hands addresses to QDesktopServices and builds the status line shown after an export.
 */
#include "ui/platform/url_opener.h"

#include <QDesktopServices>

namespace kestrel::ui {

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QString openExportedFile(UrlOpener& opener, const std::filesystem::path& file) {
    const QString where = QStringLiteral("已导出到 ") + fromPath(file);
    // The location is reported either way; only the hint to open the file by hand depends on the
    // opener's answer.
    return opener.openFile(file) ? where : where + QStringLiteral("（没有找到能打开它的程序，请自行打开）");
}

} // namespace kestrel::ui
