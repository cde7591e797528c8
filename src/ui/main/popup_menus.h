#pragma once
// The popup menus of the main window besides "设置": "管理" (formula list), "历史管理"
// (history grid) and the download menu of sibling products.

class QMenu;
class QWidget;

namespace kestrel::ui {

class UrlOpener;

QMenu* makeManageMenu(QWidget* parent);
// Its actions are found by their names mnuDcls, mnuDlzd and mnuEszhzd.
QMenu* makeHistoryMenu(QWidget* parent);
QMenu* makeDownloadMenu(UrlOpener& opener, QWidget* parent);

} // namespace kestrel::ui
