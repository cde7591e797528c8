#include "formula_book_fixture.h"
#include "ui/filter/filter_window.h"
#include "ui/formula/formula_list_model.h"
#include "ui/widgets/message_box.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <map>

namespace kestrel::ui::test {
namespace {

class FilterWindowTest : public FormulaBookTest {
protected:
    // The stored scores of table 1 by idx: the evaluation has written them back.
    std::map<int, FormulaScore> scoresByIdx() {
        std::map<int, FormulaScore> scores;
        for (const FormulaRecord& f : table(1)) {
            EXPECT_TRUE(f.score.has_value()) << "evaluated";
            scores[*f.idx] = f.score.value_or(FormulaScore{});
        }
        return scores;
    }
    // The score of the formula each row shows, top to bottom.
    std::vector<FormulaScore> rowScores() {
        const std::map<int, FormulaScore> scores = scoresByIdx();
        std::vector<FormulaScore> rows;
        for (int row = 0; row < window->formulaList().rowCount(); ++row)
            rows.push_back(scores.at(*window->formulaList().idxOfRow(row)));
        return rows;
    }
    // The fields show the lowest and highest value of each statistic over the selected rows.
    void expectRangesOfSelection(FilterWindow* filter) {
        const std::vector<FormulaScore> rows = rowScores();
        const std::vector<bool> selected = flags();
        for (int s = 0; s < 5; ++s) {
            std::vector<double> values;
            for (std::size_t row = 0; row < rows.size(); ++row) {
                const FormulaScore& score = rows[row];
                const double all[] = {score.rate, static_cast<double>(score.longestWrong),
                                      static_cast<double>(score.longestRight), static_cast<double>(score.lastWrong),
                                      static_cast<double>(score.lastRight)};
                if (selected[row])
                    values.push_back(all[s]);
            }
            ASSERT_FALSE(values.empty());
            const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
            const QString lower = filter->field(2 * s)->text();
            const QString upper = filter->field(2 * s + 1)->text();
            if (s == 0) { // the float's own short text, which reads back as the same float
                EXPECT_EQ(lower.toFloat(), static_cast<float>(*lowest)) << lower.toStdString();
                EXPECT_EQ(upper.toFloat(), static_cast<float>(*highest)) << upper.toStdString();
                for (const QString& text : {lower, upper}) // not the digits of the float widened to a double
                    EXPECT_TRUE(!text.contains('e') && text.size() <= 10) << text.toStdString();
            } else {
                EXPECT_EQ(lower, QString::number(*lowest)) << s;
                EXPECT_EQ(upper, QString::number(*highest)) << s;
            }
        }
    }
    FilterWindow* openFilter() {
        click("Command7");
        auto* filter = find<FilterWindow>("FilterWindow");
        if (filter) {
            EXPECT_TRUE(filter->isVisible());
            EXPECT_EQ(filter->windowModality(), Qt::WindowModal);
            EXPECT_EQ(filter->windowTitle(), "公式过滤设置窗口");
            EXPECT_TRUE(QTest::qWaitForWindowActive(filter));
        }
        return filter;
    }
    // The focus and the selection that follows it arrive through the event loop.
    void expectWholeTextSelected(QLineEdit* field) {
        const bool selected = QTest::qWaitFor(
            [field] { return field->hasFocus() && field->hasSelectedText() && field->selectedText() == field->text(); },
            1000);
        EXPECT_TRUE(selected) << field->objectName().toStdString() << " focus " << field->hasFocus() << " selected \""
                              << field->selectedText().toStdString() << '"';
    }
    // Clicks into the field, which then holds its whole text selected, and types over it.
    void typeInto(QLineEdit* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        expectWholeTextSelected(field);
        QTest::keyClicks(field, text);
        EXPECT_EQ(field->text(), text);
    }
};

TEST_F(FilterWindowTest, LimitsNarrowTheSelectionOfTheSortedListAndSayHowManyStay) {
    seedFormulas(1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 200);
    startShown();
    doubleClickCell(0, FormulaListModel::Rate); // rows no longer in list order
    clickCell(0, FormulaListModel::Ordinal);    // the lowest rate unselected: it bounds nothing
    const std::vector<bool> before = flags();

    FilterWindow* filter = openFilter();
    ASSERT_NE(filter, nullptr);
    expectRangesOfSelection(filter);

    QLineEdit* longestWrongUpper = filter->field(3);
    const QString shown = longestWrongUpper->text();
    typeInto(longestWrongUpper, QStringLiteral("3x"));
    find<QPushButton>("cmdOK")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
    EXPECT_EQ(MessageBox::shown()[0].text, "“最大连错”的上限不是数字，请重新输入。");
    EXPECT_TRUE(filter->isVisible());
    EXPECT_EQ(flags(), before) << "nothing changed";
    // The refused field has the focus back with its text selected, ready to be typed over.
    expectWholeTextSelected(longestWrongUpper);
    QTest::keyClicks(longestWrongUpper, shown);
    EXPECT_EQ(longestWrongUpper->text(), shown);

    // An upper rate limit between the rates of the middle rows: every selected row above it
    // goes, the others stay, the unselected one stays unselected.
    const std::vector<FormulaScore> rows = rowScores();
    const double limit = (rows[5].rate + rows[6].rate) / 2.0;
    typeInto(filter->field(1), QString::number(limit, 'f', 6));
    const FormulaListModel& list = window->formulaList();
    QSignalSpy repainted(&list, &QAbstractItemModel::dataChanged);
    find<QPushButton>("cmdOK")->click();

    std::vector<bool> expected;
    for (std::size_t row = 0; row < rows.size(); ++row)
        expected.push_back(before[row] && rows[row].rate <= limit);
    EXPECT_EQ(flags(), expected);
    EXPECT_NE(flags(), before);
    ASSERT_EQ(repainted.size(), 1) << "the view is told the 序号 colours changed";
    EXPECT_EQ(repainted[0][0].value<QModelIndex>(), list.index(0, FormulaListModel::Ordinal));
    EXPECT_EQ(repainted[0][1].value<QModelIndex>(), list.index(list.rowCount() - 1, FormulaListModel::Ordinal));
    EXPECT_TRUE(repainted[0][2].value<QList<int>>().contains(Qt::BackgroundRole));
    for (int row = 0; row < list.rowCount(); ++row)
        EXPECT_EQ(list.index(row, FormulaListModel::Ordinal).data(Qt::BackgroundRole).value<QColor>() == Qt::blue,
                  expected[static_cast<std::size_t>(row)])
            << row;
    EXPECT_FALSE(filter->isVisible());
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageBox::Kind::Information);
    EXPECT_EQ(MessageBox::shown()[1].title, "公式过滤结果");
    EXPECT_EQ(MessageBox::shown()[1].text,
              QStringLiteral("过滤后公式剩余%1条").arg(std::count(expected.begin(), expected.end(), true)));

    // Opened again it shows the ranges of the narrowed selection, not the limits typed.
    filter = openFilter();
    ASSERT_NE(filter, nullptr);
    expectRangesOfSelection(filter);
}

} // namespace
} // namespace kestrel::ui::test
