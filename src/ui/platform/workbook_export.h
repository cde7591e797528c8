#pragma once
// The end every spreadsheet export shares: the workbook written under the wait cursor, then
// shown by the desktop's program for spreadsheets, or the failure shown in a box.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace kestrel::ui {

class UrlOpener;

inline constexpr const char* kWorkbookExportFailedTitle = "导出失败";

// Runs write (a workbench export), then opens the file it returns. A failure (write threw) is
// shown under kWorkbookExportFailedTitle and nothing is opened. Returns the status line that says where
// the workbook went, nothing after a failure.
std::optional<QString> exportWorkbook(QWidget* parent, UrlOpener& opener,
                                      const std::function<std::filesystem::path()>& write);

} // namespace kestrel::ui
