#pragma once
// A main window over a prepared history, shown and active so that focus moves as it does for
// the user, with helpers to type into the entry row and to read the history back.

#include "core/game/draw_record.h"
#include "main_window_fixture.h"

#include <QLineEdit>
#include <QString>
#include <vector>

namespace kestrel::ui::test {

class HistoryWindowTest : public MainWindowTest {
protected:
    // Stores draws with consecutive periods from firstPeriod into the data directory.
    void seed(const std::vector<DrawNumbers>& draws, std::int32_t firstPeriod = 2007001);
    void seedRandom(int count, std::int32_t firstPeriod = 2007001);
    // Adds a formula of position 1 to the data directory's formula book.
    void addFormula(const char* code, bool kill);
    // Starts the window, shows it and waits until it is the active window.
    MainWindow& startShown();

    // Types each character into whichever widget has the focus at that moment.
    void type(const QString& keys);
    QLineEdit* field(const char* name) { return find<QLineEdit>(QString::fromLatin1(name)); }
    QLineEdit* box(int position) { return field(QStringLiteral("txtIpt%1").arg(position).toLatin1().constData()); }
    QStringList boxTexts();
    // The 1-based number box that has the focus, 0 when none of them has it.
    int focusedBox();
    // Period numbers stored in the database, read afresh from the file.
    std::vector<std::int32_t> storedPeriods();

private:
    int formulas_ = 0;
};

} // namespace kestrel::ui::test
