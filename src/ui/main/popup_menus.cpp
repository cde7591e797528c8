/*
 * Builds the main window's popup menus from pairs of object name and caption: every action gets
 * its object name so other code can find it by name, and entries meant for later versions are
 * marked through markLater. The manage and history builders return structs holding the actions
 * their callers connect, while the download menu connects each product link to the URL opener
 * itself.
 */
#include "ui/main/popup_menus.h"

#include "ui/main/download_links.h"
#include "ui/platform/url_opener.h"
#include "ui/widgets/controls.h"

#include <QMenu>
#include <QUrl>
#include <initializer_list>

namespace kestrel::ui {
namespace {

QMenu* makeMenu(const char* objectName, const char* title, QWidget* parent) {
    auto* menu = new QMenu(QString::fromUtf8(title), parent);
    menu->setObjectName(QString::fromLatin1(objectName));
    // Tooltips are switched on for the menu's actions.
    menu->setToolTipsVisible(true);
    return menu;
}

QAction* addEntry(QMenu* menu, const Command& entry) {
    QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.objectName));
    return action;
}

QMenu* makeMenu(const char* objectName, const char* title, std::initializer_list<Command> entries, QWidget* parent) {
    QMenu* menu = makeMenu(objectName, title, parent);
    for (const Command& e : entries)
        addEntry(menu, e);
    return menu;
}

// A menu whose commands all arrive in later versions.
QMenu* makeLaterMenu(const char* objectName, const char* title, std::initializer_list<Command> entries,
                     QWidget* parent) {
    // The menu's actions at this point are just the given entries, so each one of them is marked.
    QMenu* menu = makeMenu(objectName, title, entries, parent);
    for (QAction* action : menu->actions())
        markLater(action);
    return menu;
}

} // namespace

ManageMenu makeManageMenu(QWidget* parent) {
    ManageMenu m;
    m.menu = makeMenu("mnuGuanli", "管理", parent);
    const auto add = [&m](const Command& c) { return addEntry(m.menu, c); };
    // The export entry is marked for later and not kept in the struct.
    markLater(add({"mnuDcexl", "导出到EXCEL表格(&E)"}));
    m.showSteps = add({"mnuCxls", "查询该公式历史计算式(&U)"});
    m.deleteThis = add({"mnuScgs", "删除该公式(&D)"});
    m.deleteSelected = add({"mnuScxz", "删除选中所有公式(&C)"});
    m.deleteLast = add({"mnuSczh", "删除最后公式(&E)"});
    m.deleteUnselected = add({"mnuScwx", "删除未选中公式(&X)"});
    return m;
}

HistoryMenu makeHistoryMenu(QWidget* parent) {
    // The spreadsheet export arrives in a later version; the two deletions are live.
    HistoryMenu m;
    // The menu starts with its export entry marked for later; the two deletions added after it
    // stay unmarked.
    m.menu = makeLaterMenu("mnuLsgl", "历史管理", {{"mnuDcls", "导出历史号码(&O)"}}, parent);
    m.deleteAfter = addEntry(m.menu, {"mnuDlzd", "删除到选定期(&D)"});
    m.deleteCount = addEntry(m.menu, {"mnuEszhzd", "删除最后指定数量期历史(&E)"});
    return m;
}

QMenu* makeDownloadMenu(UrlOpener& opener, QWidget* parent) {
    QMenu* menu = makeMenu("mnuXiazai", "相关软件下载", parent);
    for (const DownloadLink& link : productLinks()) {
        QAction* action = menu->addAction(QString::fromUtf8(link.caption));
        action->setObjectName(QString::fromLatin1(link.objectName));
        // The url is built once per link and captured by value; opener is captured by reference,
        // so it must outlive the menu.
        const QUrl url(QString::fromLatin1(link.url));
        QObject::connect(action, &QAction::triggered, menu, [&opener, url] { opener.open(url); });
    }
    return menu;
}

} // namespace kestrel::ui
