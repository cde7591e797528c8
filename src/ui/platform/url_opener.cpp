#include "ui/platform/url_opener.h"

#include <QDesktopServices>

namespace kestrel::ui {

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace kestrel::ui
