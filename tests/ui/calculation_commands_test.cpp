/*
 * Exercises the calculation command, Command23, of the formula book window and the error value
 * window it opens. With the seeded formulas, the expected ranking, count rows, marks and kept
 * numbers of each tab can be worked out by hand. Other tests check four more behaviours: a re-sort
 * of a tab lasts only until the next calculation, and verification accepts only a stored period.
 * The best formula method runs only after the sort settings are confirmed, and the detail list
 * holds just the formulas whose flag is on.
 */
#include "formula_book_fixture.h"
#include "ui/analysis/error_count_model.h"
#include "ui/analysis/error_value_model.h"
#include "ui/analysis/error_value_page.h"
#include "ui/analysis/error_value_window.h"
#include "ui/analysis/sort_settings_window.h"
#include "ui/formula/formula_list_model.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace kestrel::ui::test {
namespace {

class CalculationTest : public FormulaBookTest {
protected:
    // Position 1 kills 3 twice and 7 once, position 2 kills 2 and 5 (constant formulas name their
    // number); the window starts on position 2.
    void startOnPositionTwo() {
        seedFormulas(1, {"3", "3", "7"});
        seedFormulas(2, {"2", "5"}, 0);
        startShown();
        find<QRadioButton>("optXing2")->click();
        settle();
        // An ASSERT in a helper returns only from the helper, so the caller keeps going even if
        // position 2 was not reached.
        ASSERT_EQ(window->workbench().position(), 2);
    }
    void choose(const char* optionName) {
        auto* option = find<QRadioButton>(optionName);
        // Clicking a disabled button does nothing, so the option's state is asserted first to make
        // a silent no-op fail loudly.
        ASSERT_TRUE(option->isEnabled()) << optionName;
        option->click();
    }
    ErrorValueWindow* errorValues() { return window->findChild<ErrorValueWindow*>("ErrorValueWindow"); }
    SortSettingsWindow* sortWindow() { return window->findChild<SortSettingsWindow*>("SortSettingsWindow"); }
    bool errorValuesShown() { return errorValues() && errorValues()->isVisible(); }
    // Reads the number column of one tab's rank model from top to bottom, which is the order
    // shown.
    std::vector<int> numbers(int tab) {
        std::vector<int> shown;
        const ErrorValueModel& model = errorValues()->page(tab)->rankModel();
        for (int row = 0; row < model.rowCount(); ++row)
            shown.push_back(model.index(row, ErrorValueModel::Number).data().toInt());
        return shown;
    }
};

TEST_F(CalculationTest, SelectedFormulasOfEachPositionUpToTheChosenOneFillATabEach) {
    startOnPositionTwo();
    // Option5_0 rather than the verification option Option5_1, together with Option6_1, the
    // selected formulas method.
    choose("Option5_0");
    choose("Option6_1");
    click("Command23");
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    ASSERT_TRUE(errorValuesShown());
    ErrorValueWindow& shown = *errorValues();
    // One tab per position from 1 up to the chosen position 2, with the first tab current.
    ASSERT_EQ(shown.tabs()->count(), 2);
    EXPECT_EQ(shown.tabs()->tabText(0), "第1");
    EXPECT_EQ(shown.tabs()->tabText(1), "第2");
    EXPECT_EQ(shown.tabs()->currentIndex(), 0);

    // Ascending by total, ties by number: the 13 numbers no formula strikes come first, then 7
    // (struck once) and 3 (struck twice).
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 7, 3}));
    const ErrorCountModel& counts = shown.page(0)->countModel();
    ASSERT_EQ(counts.rowCount(), 3);
    // Each count row gives an error value, how many numbers have it and which ones they are.
    const char* countRows[][3] = {{"0", "13", "1 2 4 5 6 8 9 10 11 12 13 14 15"}, {"1", "1", "7"}, {"2", "1", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(counts.index(r, c).data().toString(), countRows[r][c]) << r << "," << c;

    // Number 1, kept at position 1, is passed over at position 2 in favour of 3.
    EXPECT_EQ(numbers(1), (std::vector<int>{1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 5}));
    const ErrorValueModel& second = shown.page(1)->rankModel();
    // Number 1 heads position 2 with a total of 0 but is greyed, because it is already kept at
    // position 1. Only that cell gets a background.
    EXPECT_EQ(second.index(0, ErrorValueModel::Number).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    EXPECT_FALSE(second.index(1, ErrorValueModel::Number).data(Qt::BackgroundRole).isValid());
    const int last = second.rowCount() - 1;
    // The last row, 5, has a total of 1 and carries the struck mark, while row 0 carries the kept
    // mark.
    EXPECT_EQ(second.index(last, ErrorValueModel::Total).data().toInt(), 1);
    EXPECT_EQ(second.index(last, ErrorValueModel::Mark).data().toString(), "滤杀");
    EXPECT_EQ(second.index(0, ErrorValueModel::Mark).data().toString(), "保留");

    // One kept number per position, each followed by a space: 1 at position 1, and 3 at position 2
    // because 1 is greyed there.
    EXPECT_EQ(shown.resultField()->text(), "1 3 ");
    EXPECT_FALSE(shown.detailsButton()->isHidden());
}

TEST_F(CalculationTest, AResortLastsOnlyUntilTheNextCalculation) {
    startOnPositionTwo();
    choose("Option6_1");
    click("Command23");
    ASSERT_TRUE(errorValuesShown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(errorValues()));
    GridView* grid = errorValues()->page(0)->rankGrid();
    const QModelIndex total = grid->model()->index(0, ErrorValueModel::Total);
    // Clicking a cell of the Total column, not its header, re-sorts the tab. The first re-sort is
    // descending, so 3, with the highest total, moves to the top.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(total).center());
    EXPECT_EQ(numbers(0).front(), 3);
    // A re-sorted tab adds a suffix to its Err headers.
    EXPECT_EQ(grid->model()->headerData(ErrorValueModel::Total, Qt::Horizontal).toString(), "杀留Err值（公式错误值）");
    EXPECT_EQ(errorValues()->resultField()->text(), "1 3 ") << "a re-sort keeps the marks";

    // Recalculating rebuilds both tabs in ascending order with plain headers, so the earlier
    // re-sort is gone.
    click("Command23");
    ASSERT_TRUE(errorValuesShown());
    for (int tab = 0; tab < 2; ++tab) {
        const ErrorValueModel& model = errorValues()->page(tab)->rankModel();
        EXPECT_FALSE(model.descending()) << tab;
        EXPECT_EQ(model.headerData(ErrorValueModel::Total, Qt::Horizontal).toString(), "杀留Err值") << tab;
    }
    EXPECT_EQ(numbers(0).front(), 1);
}

TEST_F(CalculationTest, VerificationTakesOnlyAStoredPeriod) {
    startOnPositionTwo();
    // Text3 starts out holding the latest stored period; it is kept so the last step can show that
    // a stored period is accepted.
    const QString latest = find<QLineEdit>("Text3")->text();
    choose("Option5_1");
    choose("Option6_1");
    // Empty, non-numeric, mixed and well-formed but unstored periods all get the same warning and
    // open nothing.
    for (const char* typed : {"", "abc", "2007x01", "1999001"}) {
        MessageBox::reset();
        find<QLineEdit>("Text3")->setText(QString::fromUtf8(typed));
        click("Command23");
        ASSERT_EQ(MessageBox::shown().size(), 1) << typed;
        EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
        EXPECT_EQ(MessageBox::shown()[0].title, "验证历史结果") << typed;
        EXPECT_EQ(MessageBox::shown()[0].text, "历史记录中没有该期号") << typed;
        EXPECT_FALSE(errorValuesShown()) << typed;
    }
    MessageBox::reset();
    find<QLineEdit>("Text3")->setText(latest);
    click("Command23");
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(errorValuesShown());
}

TEST_F(CalculationTest, TheBestFormulaMethodRunsOnlyWhenTheSortSettingsAreConfirmed) {
    startOnPositionTwo();
    choose("Option6_0");
    // Two rounds show that closing the settings cancels the command every time and raises no
    // message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        click("Command23");
        ASSERT_NE(sortWindow(), nullptr);
        EXPECT_TRUE(sortWindow()->isVisible()) << attempt;
        // The settings window is window-modal, blocking input to its parent windows while it is
        // open.
        EXPECT_EQ(sortWindow()->windowModality(), Qt::WindowModal);
        sortWindow()->close();
        EXPECT_FALSE(errorValuesShown()) << attempt;
    }
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    click("Command23");
    sortWindow()->quotaField()->setText("3");
    sortWindow()->okButton()->click();
    ASSERT_TRUE(errorValuesShown());
    EXPECT_EQ(errorValues()->tabs()->count(), 2);
    // The best formula method offers no detail list: the button stays hidden.
    EXPECT_TRUE(errorValues()->detailsButton()->isHidden());

    // Confirmed once, it still stops the command when closed again, and keeps the quota typed.
    errorValues()->close();
    click("Command23");
    // The quota typed before is still in the field when the settings window reopens.
    EXPECT_EQ(sortWindow()->quotaField()->text(), "3");
    sortWindow()->close();
    EXPECT_FALSE(errorValuesShown());
}

TEST_F(CalculationTest, TheDetailedListHoldsTheCountedFormulasOfEveryPosition) {
    startOnPositionTwo();
    choose("Option6_1");
    // Clicking the ordinal cell of row 0 toggles that formula's flag, leaving position 2 with one
    // counted formula.
    clickCell(0, FormulaListModel::Ordinal); // position 2's first formula no longer counts
    ASSERT_EQ(flags(), (std::vector<bool>{false, true}));
    click("Command23");
    ASSERT_TRUE(errorValuesShown());
    errorValues()->detailsButton()->click();
    auto* list = errorValues()->findChild<QDialog*>("DetailListWindow");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "详细结果列表");
    EXPECT_EQ(list->windowModality(), Qt::WindowModal);
    // Rows run in position order: position 1's three formulas, then position 2's remaining one.
    // The columns give the ordinal, the formula text, the position, the sense and the struck
    // number.
    const QAbstractItemModel* model = list->findChild<GridView*>("detailGrid")->model();
    const char* rows[][5] = {{"1", "3=下期杀1", "第一", "杀", "3"},
                             {"2", "3=下期杀2", "第一", "杀", "3"},
                             {"3", "7=下期杀3", "第一", "杀", "7"},
                             {"4", "5=下期杀2", "第二", "杀", "5"}};
    ASSERT_EQ(model->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(model->index(r, c).data().toString(), QString::fromUtf8(rows[r][c])) << r << "," << c;
}

} // namespace
} // namespace kestrel::ui::test
