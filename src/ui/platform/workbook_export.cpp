/*
 * Runs a workbook write under the wait cursor, then turns the outcome into either a warning box or
 * the status line of the opened file.
 */
#include "ui/platform/workbook_export.h"

#include "ui/platform/url_opener.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <exception>

namespace kestrel::ui {

std::optional<QString> exportWorkbook(QWidget* parent, UrlOpener& opener,
                                      const std::function<std::filesystem::path()>& write) {
    std::filesystem::path path;
    try {
        // Scoped to the try block, so the cursor is restored before any warning box appears.
        const WaitCursor wait;
        path = write();
    } catch (const std::exception& e) {
        MessageBox::warning(parent, QString::fromUtf8(kWorkbookExportFailedTitle), toQString(e.what()));
        return std::nullopt;
    }
    return openExportedFile(opener, path);
}

} // namespace kestrel::ui
