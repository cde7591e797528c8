#include "ui/main/popup_menus.h"

#include "ui/widgets/controls.h"
#include "ui/main/download_links.h"
#include "ui/platform/url_opener.h"

#include <QMenu>
#include <QUrl>
#include <initializer_list>

namespace kestrel::ui {
namespace {

QMenu* makeMenu(const char* objectName, const char* title, QWidget* parent) {
    auto* menu = new QMenu(QString::fromUtf8(title), parent);
    menu->setObjectName(QString::fromLatin1(objectName));
    menu->setToolTipsVisible(true);
    return menu;
}

QMenu* makeMenu(const char* objectName, const char* title, std::initializer_list<Command> entries, QWidget* parent) {
    QMenu* menu = makeMenu(objectName, title, parent);
    for (const Command& e : entries) {
        QAction* action = menu->addAction(QString::fromUtf8(e.caption));
        action->setObjectName(QString::fromLatin1(e.objectName));
    }
    return menu;
}

// A menu whose commands all arrive in later versions.
QMenu* makeLaterMenu(const char* objectName, const char* title, std::initializer_list<Command> entries,
                     QWidget* parent) {
    QMenu* menu = makeMenu(objectName, title, entries, parent);
    for (QAction* action : menu->actions())
        markLater(action);
    return menu;
}

} // namespace

QMenu* makeManageMenu(QWidget* parent) {
    QMenu* menu = makeMenu("mnuGuanli", "管理",
                           {{"mnuDcexl", "导出到EXCEL表格(&E)"},
                            {"mnuCxls", "查询该公式历史计算式(&U)"},
                            {"mnuScgs", "删除该公式(&D)"},
                            {"mnuScxz", "删除选中所有公式(&C)"},
                            {"mnuSczh", "删除最后公式(&E)"},
                            {"mnuScwx", "删除未选中公式(&X)"}},
                           parent);
    for (const char* later : {"mnuDcexl", "mnuCxls"})
        markLater(menu->findChild<QAction*>(QString::fromLatin1(later)));
    return menu;
}

QMenu* makeHistoryMenu(QWidget* parent) {
    // The spreadsheet export arrives in a later version; the two deletions are live.
    QMenu* menu = makeLaterMenu("mnuLsgl", "历史管理", {{"mnuDcls", "导出历史号码(&O)"}}, parent);
    for (const Command& c :
         {Command{"mnuDlzd", "删除到选定期(&D)"}, Command{"mnuEszhzd", "删除最后指定数量期历史(&E)"}})
        menu->addAction(QString::fromUtf8(c.caption))->setObjectName(QString::fromLatin1(c.objectName));
    return menu;
}

QMenu* makeDownloadMenu(UrlOpener& opener, QWidget* parent) {
    QMenu* menu = makeMenu("mnuXiazai", "相关软件下载", parent);
    for (const DownloadLink& link : productLinks()) {
        QAction* action = menu->addAction(QString::fromUtf8(link.caption));
        action->setObjectName(QString::fromLatin1(link.objectName));
        const QUrl url(QString::fromLatin1(link.url));
        QObject::connect(action, &QAction::triggered, menu, [&opener, url] { opener.open(url); });
    }
    return menu;
}

} // namespace kestrel::ui
