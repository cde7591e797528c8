#pragma once
// The popup menus of the main window besides "设置": "管理" (formula list), "历史管理"
// (history grid) and the download menu of sibling products.

class QAction;
class QMenu;
class QWidget;

namespace kestrel::ui {

class UrlOpener;

// "管理", the menu of the formula list, and its live entries.
struct ManageMenu {
    QMenu* menu = nullptr;
    QAction* showSteps = nullptr;        // mnuCxls 查询该公式历史计算式
    QAction* exportList = nullptr;       // mnuDcexl 导出到EXCEL表格
    QAction* deleteThis = nullptr;       // mnuScgs 删除该公式
    QAction* deleteSelected = nullptr;   // mnuScxz 删除选中所有公式
    QAction* deleteLast = nullptr;       // mnuSczh 删除最后公式
    QAction* deleteUnselected = nullptr; // mnuScwx 删除未选中公式
};

// "历史管理", the menu of the history grid, and its live entries.
struct HistoryMenu {
    QMenu* menu = nullptr;
    QAction* exportGrid = nullptr;  // mnuDcls 导出历史号码: the history grid as a workbook
    QAction* deleteAfter = nullptr; // mnuDlzd 删除到选定期
    QAction* deleteCount = nullptr; // mnuEszhzd 删除最后指定数量期历史
};

ManageMenu makeManageMenu(QWidget* parent);
HistoryMenu makeHistoryMenu(QWidget* parent);
QMenu* makeDownloadMenu(UrlOpener& opener, QWidget* parent);

} // namespace kestrel::ui
