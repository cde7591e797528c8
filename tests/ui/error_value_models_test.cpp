/*
 * Tests the three item models behind the error value window directly, without a window. Each runs
 * under QAbstractItemModelTester in fatal mode, so any breach of the model contract aborts the
 * test. ErrorValueModel is fed a hand-made tab of six ranked numbers and checked for headers,
 * cells, colours and column widths. It is then checked for re-sorting: the direction flips on each
 * accepted re-sort, marks and colours move with their numbers, and headers gain a suffix.
 * ErrorCountModel and DetailListModel are checked for headers, column widths and one row per input
 * entry.
 */
#include "ui/analysis/detail_list_model.h"
#include "ui/analysis/error_count_model.h"
#include "ui/analysis/error_value_model.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kestrel::ui::test {
namespace {

using Tester = QAbstractItemModelTester;

const QColor kGreen(0, 255, 0);
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);

// Builds a RankedNumber whose total is the sum of its kill and keep errors; kept and greyed
// default to false.
RankedNumber ranked(int number, int kill, int keep, bool kept = false, bool greyed = false) {
    return {number, kill + keep, kill, keep, kept, greyed};
}

// A position where 4 was kept earlier (greyed), 9 is kept here, and the rest are struck or not.
ErrorValueTab handMadeTab() {
    ErrorValueTab tab;
    tab.position = 2;
    // The numbers are in ranked order: the zero totals 4, 9 and 12 first, then 1, 15 and 7 with
    // totals 1, 2 and 3.
    tab.ranked = {ranked(4, 0, 0, false, true),
                  ranked(9, 0, 0, true),
                  ranked(12, 0, 0),
                  ranked(1, 1, 0),
                  ranked(15, 0, 2),
                  ranked(7, 2, 1)};
    // Each count row lists an error value, how many numbers have it and which ones, matching the
    // totals above.
    tab.counts = {{0, 3, "4 9 12"}, {1, 1, "1"}, {2, 1, "15"}, {3, 1, "7"}};
    return tab;
}

std::vector<int> numbers(const ErrorValueModel& model) {
    std::vector<int> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(model.index(row, ErrorValueModel::Number).data().toInt());
    return shown;
}

QString header(const QAbstractItemModel& model, int column) {
    return model.headerData(column, Qt::Horizontal).toString();
}

TEST(ErrorValueModel, ShowsTheRankedNumbersWithTheirMarksAndColours) {
    ErrorValueModel model(handMadeTab());
    // Fatal mode stops at the first broken model rule, so every later check runs on a well-formed
    // model.
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 6);
    ASSERT_EQ(model.columnCount(), 6);
    const char* headers[] = {"排序序号", "号码", "杀留Err值", "杀码Err值", "留码Err值", "保留/滤杀"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(header(model, c), QString::fromUtf8(headers[c]));
    EXPECT_EQ(ErrorValueModel::columnTwips(), (std::vector<int>{600, 600, 1000, 1000, 1000, 1000}));

    struct Row {
        const char* cells[6];
        bool struck;
        bool greyed;
    };
    // Rows keep the tab's order. The three with a zero total show the kept mark in black, and the
    // three with a nonzero total show the struck mark in green across every column.
    const Row rows[] = {
        {{"1", "4", "0", "0", "0", "保留"}, false, true},   {{"2", "9", "0", "0", "0", "保留"}, false, false},
        {{"3", "12", "0", "0", "0", "保留"}, false, false}, {{"4", "1", "1", "1", "0", "滤杀"}, true, false},
        {{"5", "15", "2", "0", "2", "滤杀"}, true, false},  {{"6", "7", "3", "2", "1", "滤杀"}, true, false}};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const QModelIndex cell = model.index(r, c);
            EXPECT_EQ(cell.data().toString(), QString::fromUtf8(rows[r].cells[c])) << r << "," << c;
            EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), rows[r].struck ? kGreen : kBlack) << r << "," << c;
            // Only the number cell of the greyed row, 4, has a background.
            const bool grey = c == ErrorValueModel::Number && rows[r].greyed;
            EXPECT_EQ(cell.data(Qt::BackgroundRole).isValid(), grey) << r << "," << c;
        }
    }
    EXPECT_EQ(model.index(0, ErrorValueModel::Number).data(Qt::BackgroundRole).value<QColor>(), kGrey);
}

TEST(ErrorValueModel, EachResortTurnsTheDirectionRoundAndTheMarksTravelWithTheirNumbers) {
    ErrorValueModel model(handMadeTab());
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    QSignalSpy refills(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);

    // Neither the rank nor the mark column sorts.
    for (int column : {int(ErrorValueModel::Rank), int(ErrorValueModel::Mark)}) {
        EXPECT_FALSE(model.resortBy(column));
        EXPECT_EQ(numbers(model), (std::vector<int>{4, 9, 12, 1, 15, 7}));
    }
    EXPECT_EQ(refills.count(), 0);
    EXPECT_FALSE(model.descending());
    EXPECT_EQ(header(model, ErrorValueModel::Total), "杀留Err值");

    // The first accepted re-sort flips the initial ascending direction to descending.
    ASSERT_TRUE(model.resortBy(ErrorValueModel::Number));
    EXPECT_TRUE(model.descending());
    EXPECT_EQ(numbers(model), (std::vector<int>{15, 12, 9, 7, 4, 1}));
    // The rank column is renumbered from 1 in the new order, while the greying, marks and green
    // colour follow 4, 15 and 9 to their new rows.
    EXPECT_EQ(model.index(0, ErrorValueModel::Rank).data().toInt(), 1) << "the rank column counts the rows";
    EXPECT_EQ(model.index(4, ErrorValueModel::Number).data(Qt::BackgroundRole).value<QColor>(), kGrey) << "4";
    EXPECT_EQ(model.index(0, ErrorValueModel::Mark).data().toString(), "滤杀") << "15";
    EXPECT_EQ(model.index(0, ErrorValueModel::Rank).data(Qt::ForegroundRole).value<QColor>(), kGreen);
    EXPECT_EQ(model.index(2, ErrorValueModel::Mark).data().toString(), "保留") << "9";
    // The three Err headers gain the suffix; the number header does not.
    const char* resorted[] = {"杀留Err值（公式错误值）", "杀码Err值（公式错误值）", "留码Err值（公式错误值）"};
    for (int c = ErrorValueModel::Total; c <= ErrorValueModel::Keep; ++c)
        EXPECT_EQ(header(model, c), QString::fromUtf8(resorted[c - ErrorValueModel::Total]));
    EXPECT_EQ(header(model, ErrorValueModel::Number), "号码");

    ASSERT_TRUE(model.resortBy(ErrorValueModel::Number));
    EXPECT_FALSE(model.descending());
    EXPECT_EQ(numbers(model), (std::vector<int>{1, 4, 7, 9, 12, 15}));

    // The direction belongs to the tab, not to the column: the next column sorts descending.
    for (int column : {int(ErrorValueModel::Total), int(ErrorValueModel::Kill), int(ErrorValueModel::Keep)}) {
        // Each accepted re-sort flips the direction, and sortedBy gives the expected order for the
        // new column and direction.
        const bool descending = !model.descending();
        ASSERT_TRUE(model.resortBy(column));
        EXPECT_EQ(model.descending(), descending);
        std::vector<int> expected;
        for (const RankedNumber& n : sortedBy(model.tab(), column, descending))
            expected.push_back(n.number);
        EXPECT_EQ(numbers(model), expected) << column;
    }
    // Five dataChanged signals come from the five accepted re-sorts, two on Number and three in
    // the loop, while headerDataChanged is emitted only once across them.
    EXPECT_EQ(refills.count(), 5);
    EXPECT_EQ(headers.count(), 1);
}

TEST(ErrorCountModel, OneRowPerErrorValue) {
    // Fed the hand-made tab's counts, the model shows one row per entry in the given order.
    ErrorCountModel model(handMadeTab().counts);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(header(model, 0), "杀次数");
    EXPECT_EQ(header(model, 1), "个数");
    EXPECT_EQ(header(model, 2), "项目");
    EXPECT_EQ(ErrorCountModel::columnTwips(), (std::vector<int>{1200, 1200, 8000}));
    ASSERT_EQ(model.rowCount(), 4);
    const char* rows[][3] = {{"0", "3", "4 9 12"}, {"1", "1", "1"}, {"2", "1", "15"}, {"3", "1", "7"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(model.index(r, c).data().toString(), QString::fromUtf8(rows[r][c])) << r << "," << c;
}

TEST(DetailListModel, OneRowPerCountedFormulaWithItsPositionSenseAndNumber) {
    // Each entry holds a position, a formula and a number, and the formula's boolean selects the
    // sense shown.
    const std::vector<CountedFormula> counted = {
        {1, {0, 2, "L1A", "第一码=下期杀", true, std::nullopt}, 7},
        {1, {0, 5, "L2B", "第二大小=下期生", false, std::nullopt}, 15},
        {5, {0, 1, "L3C", "第三单双=下期杀", true, std::nullopt}, 1},
    };
    DetailListModel model(counted);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    const char* headers[] = {"序号", "公式", "类型", "生杀", "结果"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(header(model, c), QString::fromUtf8(headers[c]));
    EXPECT_EQ(DetailListModel::columnTwips(), (std::vector<int>{600, 8000, 600, 600, 600}));
    ASSERT_EQ(model.rowCount(), 3);
    // The type column follows each entry's position, 1 or 5, not the formula's text, which is why
    // row 2 shows position one.
    const char* rows[][5] = {{"1", "第一码=下期杀", "第一", "杀", "7"},
                             {"2", "第二大小=下期生", "第一", "生", "15"},
                             {"3", "第三单双=下期杀", "第五", "杀", "1"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(model.index(r, c).data().toString(), QString::fromUtf8(rows[r][c])) << r << "," << c;
}

} // namespace
} // namespace kestrel::ui::test
