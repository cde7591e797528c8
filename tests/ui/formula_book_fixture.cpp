/*
 * Implements the shared fixture helpers. Seeding opens the store in the test directory and fills
 * it before the window starts. The interaction helpers drive the formula list view with real mouse
 * events and call settle() afterwards, so the window has handled the events before the test checks
 * state. Reads go through the window's formula list model or through the store the window holds.
 */
#include "formula_book_fixture.h"

#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "ui/formula/formula_list_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace kestrel::ui::test {

void FormulaBookTest::seed(const std::function<void(Store&)>& fill) {
    // The store exists only for this call and goes out of scope when fill returns, before start()
    // opens the directory.
    Store store = Store::open(dir.path());
    fill(store);
}

void FormulaBookTest::seedFormulas(int position, const std::vector<const char*>& storedForms, int draws) {
    seed([&](Store& store) {
        if (draws > 0)
            kestrel::test::HistoryBuilder().addRandom(draws, 11).storeInto(store);
        // New idx values continue after the formulas already in the table. For example, with two
        // stored, the first new one gets 3, so seeding a position twice keeps numbering on.
        int idx = static_cast<int>(loadFormulas(store.db(), position).size());
        for (const char* stored : storedForms) {
            ++idx;
            // For example, "L3B" stored with idx 2 gets "L3B=下期杀2" as its Chinese text.
            const std::string chinese = std::string(stored) + "=下期杀" + std::to_string(idx);
            insertFormula(store.db(), position, {0, idx, stored, chinese, true, std::nullopt});
        }
    });
}

void FormulaBookTest::startShown() {
    start();
    window->show();
    window->activateWindow();
    // The window must be active for focus and keyboard input to behave as they do for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void FormulaBookTest::click(const char* buttonName) {
    auto* button = find<QAbstractButton>(buttonName);
    ASSERT_NE(button, nullptr);
    // Clicking a disabled button would do nothing, so the test fails here instead.
    ASSERT_TRUE(button->isEnabled()) << buttonName;
    button->click();
    settle();
}

QTableView* FormulaBookTest::list() {
    return find<QTableView>("gridGongshi");
}

void FormulaBookTest::clickCell(int row, int column) {
    QTableView* grid = list();
    const QModelIndex index = grid->model()->index(row, column);
    // Scrolls the cell into view first, otherwise its visualRect could lie outside the viewport.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    settle();
}

void FormulaBookTest::doubleClickCell(int row, int column) {
    QTableView* grid = list();
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    // A user's double click: press and release, then the second press arrives as a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    // Lets the window handle the double click before the caller checks the result.
    settle();
}

QString FormulaBookTest::cell(int row, int column) {
    return list()->model()->index(row, column).data().toString();
}

std::vector<bool> FormulaBookTest::flags() {
    std::vector<bool> selected;
    for (int row = 0; row < window->formulaList().rowCount(); ++row)
        selected.push_back(window->formulaList().isSelected(row));
    return selected;
}

void FormulaBookTest::manageRow(int row, const char* entryName) {
    QTableView* grid = list();
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    // Emitting the view's context-menu signal stands in for the right click. The menu is then
    // found by name and hidden before its entry is triggered directly.
    emit grid->customContextMenuRequested(grid->visualRect(index).center());
    auto* menu = find<QMenu>("mnuGuanli");
    menu->hide();
    auto* entry = menu->findChild<QAction*>(QString::fromLatin1(entryName));
    ASSERT_NE(entry, nullptr) << entryName;
    entry->trigger();
    settle();
}

std::vector<FormulaRecord> FormulaBookTest::table(int position) {
    // Reads through the window's own store, so it sees what the window has written.
    return loadFormulas(window->store()->db(), position);
}

} // namespace kestrel::ui::test
