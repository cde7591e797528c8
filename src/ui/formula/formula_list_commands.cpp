#include "ui/formula/formula_list_commands.h"

#include "core/formula/formula_book.h"
#include "core/store/store.h"
#include "ui/widgets/controls.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_panel.h"
#include "ui/widgets/grid_view.h"
#include "ui/main/main_window.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <set>

namespace kestrel::ui {
namespace {

constexpr const char* kDeleteTitle = "删除公式";
constexpr const char* kDeleteSelectedQuestion = "确实要删除选中的所有公式(公式列表序号蓝色表示)吗?";
constexpr const char* kDeleteUnselectedQuestion = "确实要删除选未中的所有公式(公式列表序号灰色表示)吗?";
constexpr const char* kClearTitle = "清空所有公式";
constexpr const char* kClearQuestion = "清空所有公式后将无法恢复，是否清空所有类别的公式？";

} // namespace

FormulaListCommands::FormulaListCommands(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("FormulaListCommands"));
    FormulaPanel& panel = window.formulaPanel();
    FormulaListModel& list = window.formulaList();
    connect(panel.command("Command8"), &QPushButton::clicked, this, [&list] { list.selectAll(); });
    connect(panel.command("Command5"), &QPushButton::clicked, this, [&list] { list.invertSelection(); });
    connect(panel.command("Command2"), &QPushButton::clicked, this, &FormulaListCommands::clearAll);

    GridView* grid = panel.list();
    connect(grid, &QWidget::customContextMenuRequested, this, &FormulaListCommands::openManageMenu);
    connect(grid, &QAbstractItemView::clicked, this, &FormulaListCommands::clicked);
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [&list](const QModelIndex& cell) { list.sortByColumn(cell.column()); });

    const QMenu& menu = window.manageMenu();
    const auto entry = [&menu](const char* name) { return menu.findChild<QAction*>(QString::fromLatin1(name)); };
    connect(entry("mnuScgs"), &QAction::triggered, this, [this] { deleteRemembered(true); });
    connect(entry("mnuSczh"), &QAction::triggered, this, [this] { deleteRemembered(false); });
    connect(entry("mnuScxz"), &QAction::triggered, this, [this] { deleteWhereSelected(true); });
    connect(entry("mnuScwx"), &QAction::triggered, this, [this] { deleteWhereSelected(false); });
}

void FormulaListCommands::openManageMenu(const QPoint& pos) {
    GridView* grid = window_.formulaPanel().list();
    const QModelIndex cell = grid->indexAt(pos);
    rememberedRow_.reset();
    if (cell.isValid()) {
        rememberedRow_ = cell.row();
        grid->setCurrentIndex(cell); // shows which formula the menu acts on
    }
    window_.manageMenu().popup(grid->viewport()->mapToGlobal(pos));
}

void FormulaListCommands::clicked(const QModelIndex& cell) {
    FormulaListModel& list = window_.formulaList();
    switch (cell.column()) {
    case FormulaListModel::Ordinal:
    case FormulaListModel::Formula:
        list.toggleRow(cell.row());
        break;
    case FormulaListModel::Value:
        list.highlightValueOfRow(cell.row());
        break;
    default:
        break;
    }
}

void FormulaListCommands::deleteRemembered(bool shiftFlags) {
    Store* store = window_.store();
    FormulaListModel& list = window_.formulaList();
    const std::optional<int> idx = rememberedRow_ ? list.idxOfRow(*rememberedRow_) : std::nullopt;
    if (!store || !idx)
        return;
    WaitCursor wait;
    // The flags are kept through the refresh; the deleted formula's slot is its ordinal, which
    // after a re-sort is not its row.
    SelectionFlags flags = list.flags();
    const int ordinal = list.ordinalOfRow(*rememberedRow_);
    const int position = store->currentPosition();
    const bool removed =
        removeFormulas(kDeleteTitle, [&](Database& db) { return deleteFormulas(db, position, {*idx}) > 0; });
    if (removed) {
        if (shiftFlags)
            flags.removeShifting(ordinal);
        else
            flags.removeInPlace();
    }
    rememberedRow_.reset();
    window_.refresh(std::move(flags));
}

void FormulaListCommands::deleteWhereSelected(bool selected) {
    Store* store = window_.store();
    if (!store ||
        !MessageBox::question(&window_, QString::fromUtf8(kDeleteTitle),
                              QString::fromUtf8(selected ? kDeleteSelectedQuestion : kDeleteUnselectedQuestion)))
        return;
    WaitCursor wait;
    const FormulaListModel& list = window_.formulaList();
    std::set<int> idxs;
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.isSelected(row) == selected)
            if (const std::optional<int> idx = list.idxOfRow(row))
                idxs.insert(*idx);
    const int position = store->currentPosition();
    removeFormulas(kDeleteTitle, [&](Database& db) { return deleteFormulas(db, position, idxs) > 0; });
    rememberedRow_.reset();
    window_.refresh(); // every remaining formula selected
}

void FormulaListCommands::clearAll() {
    if (!window_.store() ||
        !MessageBox::question(&window_, QString::fromUtf8(kClearTitle), QString::fromUtf8(kClearQuestion)))
        return;
    WaitCursor wait;
    removeFormulas(kClearTitle, [](Database& db) {
        clearAllFormulas(db);
        return true;
    });
    rememberedRow_.reset();
    window_.refresh();
}

bool FormulaListCommands::removeFormulas(const char* title, const std::function<bool(Database&)>& change) {
    Store& store = *window_.store();
    bool removed = false;
    try {
        removed = change(store.db());
    } catch (const std::exception& e) {
        MessageBox::warning(&window_, QString::fromUtf8(title),
                            QStringLiteral("公式未能删除，公式库没有改变：") + toQString(e.what()));
        return false;
    }
    if (removed) {
        try {
            store.compact();
        } catch (const std::exception& e) {
            // The deletion stands; only the file was not made smaller.
            MessageBox::warning(&window_, QString::fromUtf8(title), toQString(e.what()));
        }
    }
    return removed;
}

} // namespace kestrel::ui
