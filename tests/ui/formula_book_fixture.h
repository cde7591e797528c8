#pragma once
// A main window over a data directory seeded with draws and formulas, with the helpers the
// formula book tests share: clicking commands and list cells, the list's rows and flags, the
// stored tables.

#include "core/formula/formula_record.h"
#include "main_window_fixture.h"

#include <QString>
#include <functional>
#include <vector>

class QTableView;

namespace kestrel {
class Store;
}

namespace kestrel::ui::test {

class FormulaBookTest : public MainWindowTest {
protected:
    // Fills the database before the window starts.
    void seed(const std::function<void(Store&)>& fill);
    // Stores `count` random draws and, in the table of position, one kill formula per stored form.
    void seedFormulas(int position, const std::vector<const char*>& storedForms, int draws = 60);
    // Starts the window and shows it active, so that clicks and focus work as for a user.
    void startShown();

    void click(const char* buttonName);
    QTableView* list();
    void clickCell(int row, int column);
    void doubleClickCell(int row, int column);
    QString cell(int row, int column);
    // isSelected of every list row, top to bottom.
    std::vector<bool> flags();
    // Opens the "管理" menu on row (as a right click does), then chooses the entry.
    void manageRow(int row, const char* entryName);
    // The rows of a formula table in list order, read from the window's store.
    std::vector<FormulaRecord> table(int position);
};

} // namespace kestrel::ui::test
