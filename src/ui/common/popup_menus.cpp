/*
 * Builds popup menus. makeManageMenu and makeHistoryMenu return the QMenu together with a pointer
 * to each action, leaving the connections to the caller. makeDownloadMenu connects each product
 * entry to the opener itself. Captions are read as UTF-8 and object names as Latin-1.
 */
#include "ui/common/popup_menus.h"

#include "ui/common/download_links.h"
#include "ui/platform/url_opener.h"
#include "ui/widgets/controls.h"

#include <QMenu>
#include <QUrl>

namespace kestrel::ui {
namespace {

QMenu* makeMenu(const char* objectName, const char* title, QWidget* parent) {
    auto* menu = new QMenu(QString::fromUtf8(title), parent);
    menu->setObjectName(QString::fromLatin1(objectName));
    // Entry tooltips are not shown in a QMenu unless this is turned on.
    menu->setToolTipsVisible(true);
    return menu;
}

QAction* addEntry(QMenu* menu, const Command& entry) {
    QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.objectName));
    return action;
}

} // namespace

ManageMenu makeManageMenu(QWidget* parent) {
    ManageMenu m;
    m.menu = makeMenu("mnuGuanli", "管理", parent);
    // The lambda fills in m.menu, which is already set, so every entry below lands in the manage
    // menu.
    const auto add = [&m](const Command& c) { return addEntry(m.menu, c); };
    m.exportList = add({"mnuDcexl", "导出到EXCEL表格(&E)"});
    m.showSteps = add({"mnuCxls", "查询该公式历史计算式(&U)"});
    m.deleteThis = add({"mnuScgs", "删除该公式(&D)"});
    m.deleteSelected = add({"mnuScxz", "删除选中所有公式(&C)"});
    m.deleteLast = add({"mnuSczh", "删除最后公式(&E)"});
    m.deleteUnselected = add({"mnuScwx", "删除未选中公式(&X)"});
    return m;
}

HistoryMenu makeHistoryMenu(QWidget* parent) {
    HistoryMenu m;
    m.menu = makeMenu("mnuLsgl", "历史管理", parent);
    // The history menu adds its entries directly, without the helper lambda used in the manage
    // menu.
    m.exportGrid = addEntry(m.menu, {"mnuDcls", "导出历史号码(&O)"});
    m.deleteAfter = addEntry(m.menu, {"mnuDlzd", "删除到选定期(&D)"});
    m.deleteCount = addEntry(m.menu, {"mnuEszhzd", "删除最后指定数量期历史(&E)"});
    return m;
}

QMenu* makeDownloadMenu(UrlOpener& opener, QWidget* parent) {
    QMenu* menu = makeMenu("mnuXiazai", "相关软件下载", parent);
    for (const DownloadLink& link : productLinks()) {
        QAction* action = menu->addAction(QString::fromUtf8(link.caption));
        action->setObjectName(QString::fromLatin1(link.objectName));
        // Each product's URL is built once here and copied into its action's lambda.
        const QUrl url(QString::fromLatin1(link.url));
        // The connection's context is the menu, so it ends when the menu is destroyed. The opener
        // is held by reference and must outlive the menu.
        QObject::connect(action, &QAction::triggered, menu, [&opener, url] { opener.open(url); });
    }
    return menu;
}

} // namespace kestrel::ui
