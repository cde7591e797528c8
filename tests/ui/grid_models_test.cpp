/*
 * Unit-tests the item models behind the formula list, the reference table, the history grid and
 * the steps window, with no window involved. Each model is watched by QAbstractItemModelTester in
 * fatal mode, so a breach of the item-model contract fails at once. FormulaListModel is driven
 * through ListWithModel, which brackets the core list's rebuild with the model's notifications.
 * The history grid tests add formula columns after the six draw columns and fill them with
 * setPeriodColumns, checking the single dataChanged it emits.
 */
#include "support/history_builder.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_steps_model.h"
#include "ui/history/history_grid_model.h"
#include "ui/reference/reference_model.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kestrel::ui::test {
namespace {

using Tester = QAbstractItemModelTester;

// Three records: two with a stored idx, one of them carrying a score, and one without idx, like an
// imported row.
std::vector<FormulaRecord> sampleFormulas() {
    return {{0, 1, "L1A+L2A", "第一码+第二码=下期杀第三", true, std::nullopt},
            {0, 2, "L3B*2", "第三大小*2=下期生第三", false, FormulaScore{0.5f, 1, 2, 3, 4}},
            {0, std::nullopt, "L5C", "第五单双=下期杀第三", true, std::nullopt}};
}

// A core list with its model, rebuilt as the workbench does it.
struct ListWithModel {
    FormulaList list;
    // Members initialise in declaration order, so list is built before the model it is given to;
    // list must stay declared first.
    FormulaListModel model{list};

    void rebuild(std::vector<FormulaRecord> formulas, const char* caption, bool showChinese, bool weighted) {
        // The model is notified before the core list changes and again after, so views and the
        // tester never read a list mid-rebuild. Form and caption are set once the rows exist.
        model.listAboutToChange();
        list.rebuild(std::move(formulas));
        model.listChanged();
        model.setShowChinese(showChinese);
        model.setCaption(QString::fromUtf8(caption), weighted);
    }
};

TEST(FormulaListModel, ShowsTheRowsInTheChosenFormAndMarksThemSelected) {
    ListWithModel shown;
    FormulaListModel& model = shown.model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    // Eleven columns exist even with no rows.
    EXPECT_EQ(model.columnCount(), 11);

    shown.rebuild(sampleFormulas(), "第三", true, true);
    ASSERT_EQ(model.rowCount(), 3);
    struct Row {
        const char* ordinal;
        const char* formula;
        const char* sense;
    };
    const Row rows[] = {{"1", "第一码+第二码=下期杀第三", "杀"},
                        {"2", "第三大小*2=下期生第三", "生"},
                        {"3", "第五单双=下期杀第三", "杀"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(model.index(r, FormulaListModel::Ordinal).data().toString(), rows[r].ordinal);
        EXPECT_EQ(model.index(r, FormulaListModel::Formula).data().toString(), QString::fromUtf8(rows[r].formula));
        EXPECT_EQ(model.index(r, FormulaListModel::Category).data().toString(), "第三");
        EXPECT_EQ(model.index(r, FormulaListModel::Sense).data().toString(), QString::fromUtf8(rows[r].sense));
        EXPECT_TRUE(model.isSelected(r));
        EXPECT_EQ(model.index(r, FormulaListModel::Ordinal).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::blue));
        EXPECT_EQ(model.index(r, FormulaListModel::Value).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        // Value and statistics wait for the evaluation.
        for (int c = FormulaListModel::Value; c <= FormulaListModel::LastRight; ++c)
            EXPECT_FALSE(model.index(r, c).data().isValid()) << r << "," << c;
    }
    // idxOfRow returns the record's stored idx; row 3 is past the end and gives std::nullopt, the
    // same result as a missing idx.
    EXPECT_EQ(model.idxOfRow(1), 2);
    EXPECT_EQ(model.idxOfRow(2), std::nullopt); // an imported row before renumbering
    EXPECT_FALSE(model.index(2, FormulaListModel::Idx).data().isValid());
    EXPECT_EQ(model.idxOfRow(3), std::nullopt);

    // With showChinese off the code form is shown, and with weighted off the Rate header loses its
    // suffix.
    shown.rebuild(sampleFormulas(), "第三", false, false);
    EXPECT_EQ(model.index(1, FormulaListModel::Formula).data().toString(), "L3B*2");
    EXPECT_EQ(model.headerData(FormulaListModel::Rate, Qt::Horizontal).toString(), "正确率");
    // An empty rebuild leaves no rows, while the caption still sets the header.
    shown.rebuild({}, "第一", true, true);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerData(FormulaListModel::Rate, Qt::Horizontal).toString(), "正确率（加权算法）");
}

TEST(FormulaListModel, FlagsStayWithTheirFormulasThroughASortAndAFormSwitch) {
    ListWithModel shown;
    FormulaListModel& model = shown.model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    // Longest wrong runs 3, none (never evaluated), 1, 3.
    std::vector<FormulaRecord> formulas = {{0, 1, "L1A", "甲", true, FormulaScore{0.5f, 3, 0, 0, 0}},
                                           {0, 2, "L2A", "乙", true, std::nullopt},
                                           {0, 3, "L3A", "丙", false, FormulaScore{0.7f, 1, 0, 0, 0}},
                                           {0, 4, "L4A", "丁", true, FormulaScore{0.1f, 3, 0, 0, 0}}};
    shown.rebuild(formulas, "第一", true, true);
    SelectionFlags kept;
    // Two slots, counted from 1: set(2, false) clears the second one, as the selection below
    // shows.
    kept.resetAll(2);
    kept.set(2, false);
    shown.list.keepFlags(kept); // slots past the kept ones are selected
    EXPECT_EQ(model.selection(), std::vector<bool>({true, false, true, true}));

    const QPersistentModelIndex third(model.index(2, FormulaListModel::Formula));
    // Runs 3, none, 1 and 3 sort to none, 1, 3, 3, which puts the formulas in the order 2, 3, 1,
    // 4.
    model.sortByColumn(FormulaListModel::LongestWrong);
    const auto idxs = [&] {
        std::vector<int> order;
        for (int row = 0; row < model.rowCount(); ++row)
            order.push_back(*model.idxOfRow(row));
        return order;
    };
    EXPECT_EQ(idxs(), std::vector<int>({2, 3, 1, 4})); // never evaluated first, ties in list order
    // The persistent index followed formula 3 from row 2 to row 1, so the sort moves rows instead
    // of resetting the model.
    EXPECT_EQ(third.row(), 1);
    EXPECT_EQ(model.index(0, FormulaListModel::Ordinal).data().toInt(), 1);
    EXPECT_FALSE(model.isSelected(0)); // formula 2 kept its flag
    // The ordinal cell shows the row number, while ordinalOfRow gives the formula's place in the
    // list, 2 here.
    EXPECT_EQ(model.ordinalOfRow(0), 2);
    EXPECT_EQ(model.selection(), std::vector<bool>({true, false, true, true})) << "flags stay by ordinal";

    model.toggleRow(1); // formula 3
    // Flags are addressed by list place, so toggling row 1 clears the third flag.
    EXPECT_EQ(model.selection(), std::vector<bool>({true, false, false, true}));
    // Inverting flips every slot: {T,F,F,T} becomes {F,T,T,F}.
    model.invertSelection();
    EXPECT_EQ(model.selection(), std::vector<bool>({false, true, true, false}));
    model.sortByColumn(FormulaListModel::Sense); // not a statistic: the order stays
    EXPECT_EQ(idxs(), std::vector<int>({2, 3, 1, 4}));

    // Switching the form relabels the rows without touching their order or flags.
    model.setShowChinese(false);
    EXPECT_EQ(model.index(0, FormulaListModel::Formula).data().toString(), "L2A");
    EXPECT_EQ(model.selection(), std::vector<bool>({false, true, true, false}));
    model.selectAll();
    EXPECT_EQ(model.selection(), std::vector<bool>(4, true));
}

TEST(ReferenceModel, LabelsAlwaysAndValuesOfTheDrawGiven) {
    ReferenceModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 40);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.index(0, 0).data().toString(), "号码");
    EXPECT_FALSE(model.index(0, 1).data().isValid());

    kestrel::test::HistoryBuilder history;
    history.add({3, 7, 11, 12, 15});
    // Cells past column 0 are filled from the draw passed in; setDraw(std::nullopt) empties them
    // again.
    model.setDraw(history.records().back());
    EXPECT_EQ(model.index(0, 2).data().toString(), "7");
    EXPECT_EQ(model.index(22, 6).data().toString(), "48");
    model.setDraw(std::nullopt);
    EXPECT_FALSE(model.index(0, 2).data().isValid());
}

TEST(HistoryGridModel, ShowsPeriodAndNumbersAndHighlightsTheCurrentPosition) {
    HistoryGridModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 6);

    kestrel::test::HistoryBuilder history(2007257);
    history.add({3, 7, 11, 12, 15}).add({15, 1, 2, 9, 10}).add({5, 4, 3, 2, 1});
    model.setDraws(history.records());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(1, 0).data().toInt(), 2007258);
    EXPECT_EQ(model.index(2, 0).data().toInt(), 2008001);
    // Column 0 holds the period and columns 1 to 5 the draw's numbers in the order given, so the
    // second draw's 15 comes first.
    EXPECT_EQ(model.index(1, 1).data().toString(), "15");
    EXPECT_EQ(model.index(1, 2).data().toString(), "1"); // no leading zero

    const auto highlighted = [&](int column) {
        const QModelIndex cell = model.index(0, column);
        return cell.data(Qt::FontRole).value<QFont>().bold() &&
               cell.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue);
    };
    // A current position p bolds and colours blue only column p of the numbers; the period column
    // is never highlighted.
    for (int position = 1; position <= 5; ++position) {
        model.setCurrentPosition(position);
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(highlighted(column), column == position) << position << "," << column;
    }
    model.setCurrentPosition(0); // not a position: ignored
    // The rejected 0 leaves position 5, the last one set.
    EXPECT_EQ(model.currentPosition(), 5);

    model.setDraws({});
    EXPECT_EQ(model.rowCount(), 0);
}

// A formula's grid column made from its per-period results, as the workbench hands it over.
PeriodColumn periodResults(int ordinal, std::vector<std::optional<std::int32_t>> display,
                           std::vector<std::uint8_t> marks, DisplayMode mode) {
    PeriodResults periods;
    periods.display = std::move(display);
    periods.marks = std::move(marks);
    // The marks' length is passed as the period count, so every caller here keeps display and
    // marks the same length.
    return periodColumn(ordinal, periods, periods.marks.size(), mode);
}

TEST(HistoryGridModel, FormulaColumnsShowTheNumbersColouredByTheVerdictOfTheirPeriod) {
    HistoryGridModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    kestrel::test::HistoryBuilder history;
    history.add({3, 7, 11, 12, 15}).add({15, 1, 2, 9, 10}).add({5, 4, 3, 2, 1}).add({1, 2, 3, 4, 5});
    // The second argument asks for three formula columns after the six draw columns, numbered from
    // ordinal 1.
    model.setDraws(history.records(), 3);
    ASSERT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), "1公式");
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "3公式");
    for (int column = 6; column < 9; ++column) // empty until evaluated
        EXPECT_FALSE(model.index(2, column).data().isValid());

    const QColor blue(0, 0, 255), green(0, 255, 0);
    const QVariant none;
    struct Cell {
        QVariant text;
        QVariant background;
    };
    struct Mode {
        DisplayMode mode;
        std::vector<std::optional<std::int32_t>> display;
        std::vector<Cell> cells; // rows 0..3 of the formula's column
    };
    // Tracing both modes, mark 1 paints blue and mark 0 green; the modes differ only in which
    // row's mark a cell takes.
    const std::vector<std::uint8_t> marks{0, 1, 0, 1};
    const Mode modes[] = {
        // Each row shows the number predicted for it and its own verdict; the first row has
        // no prediction and stays blank and white.
        {DisplayMode::NextPeriod, {std::nullopt, 3, 7, -2}, {{none, none}, {3, blue}, {7, green}, {-2, blue}}},
        // Each row shows the number it predicts and takes the verdict of the next period.
        {DisplayMode::CurrentPeriod, {3, 7, 12, std::nullopt}, {{3, blue}, {7, green}, {12, blue}, {none, none}}},
    };
    for (const Mode& m : modes) {
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        const std::vector<PeriodColumn> results{periodResults(2, m.display, marks, m.mode),
                                                periodResults(4, m.display, marks, m.mode)}; // 4: no such column
        // Ordinal 2 lands in column 6 + 2 - 1 = 7. Ordinal 4 has no column among three and is
        // dropped. One dataChanged covers rows 0 to 3 of column 7, with no reset.
        model.setPeriodColumns(results);
        EXPECT_EQ(resets.count(), 0);
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes[0][0].value<QModelIndex>(), model.index(0, 7));
        EXPECT_EQ(changes[0][1].value<QModelIndex>(), model.index(3, 7));
        for (int row = 0; row < 4; ++row) {
            const QModelIndex cell = model.index(row, 7);
            EXPECT_EQ(cell.data(), m.cells[row].text) << row;
            EXPECT_EQ(cell.data(Qt::BackgroundRole), m.cells[row].background) << row;
            // Column 6, for ordinal 1, got no results and stays empty in both text and colour.
            EXPECT_FALSE(model.index(row, 6).data().isValid()) << row;
            EXPECT_FALSE(model.index(row, 6).data(Qt::BackgroundRole).isValid()) << row;
        }
    }
    // The draws' own columns keep their values and the position styling.
    EXPECT_EQ(model.index(1, 1).data().toInt(), 15);
    EXPECT_TRUE(model.index(1, 1).data(Qt::FontRole).value<QFont>().bold());

    // With 120 formula columns, column 104 holds ordinal 104 - 6 + 1 = 99; from ordinal 100 on,
    // the header's suffix is shorter.
    model.setDraws(history.records(), 120);
    EXPECT_EQ(model.columnCount(), 126);
    EXPECT_EQ(model.headerData(104, Qt::Horizontal).toString(), "99公式");
    EXPECT_EQ(model.headerData(105, Qt::Horizontal).toString(), "100式");
    EXPECT_EQ(model.headerData(125, Qt::Horizontal).toString(), "120式");
    // Without a count the grid goes back to the six draw columns.
    model.setDraws(history.records());
    EXPECT_EQ(model.columnCount(), 6);
}

TEST(HistoryGridModel, APageOfFormulaColumnsStartsAtItsFirstOrdinal) {
    HistoryGridModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    kestrel::test::HistoryBuilder history;
    history.add({3, 7, 11, 12, 15}).add({15, 1, 2, 9, 10});
    // The third argument sets the first ordinal, so the three columns cover ordinals 501 to 503.
    model.setDraws(history.records(), 3, 501);
    ASSERT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.firstOrdinal(), 501);
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), "501式");
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "503式");

    // Ordinal k lands in column 6 + k - 501; those of other pages are left out.
    const std::vector<std::uint8_t> marks{0, 1};
    const std::vector<std::optional<std::int32_t>> display{std::nullopt, 4};
    std::vector<PeriodColumn> results;
    // 500 and 504 fall outside 501..503; only 502 is set, in column 7, and the dataChanged spans
    // rows 0 to 1 of that column.
    for (int ordinal : {500, 502, 504})
        results.push_back(periodResults(ordinal, display, marks, DisplayMode::NextPeriod));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setPeriodColumns(results);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>(), model.index(0, 7));
    EXPECT_EQ(changes[0][1].value<QModelIndex>(), model.index(1, 7));
    for (int column : {6, 7, 8})
        EXPECT_EQ(model.index(1, column).data(), column == 7 ? QVariant(4) : QVariant()) << column;
}

TEST(FormulaStepsModel, ShowsEachPeriodsStepsUnderTheFormulasHeader) {
    std::vector<FormulaStep> steps{{2007001, {4, 8, 10, 12, 15}, "4+2+5", 11.0},
                                   {2007002, {1, 2, 3, 4, 5}, "1/(1-1)", std::nullopt},
                                   {2007003, {2, 3, 4, 5, 6}, "2/8", 0.25}};
    FormulaStepsModel model(QStringLiteral("第一码+5=下期杀第一"), steps);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"期号", "当期号码", "第一码+5=下期杀第一", "计算值(算下期)"}));
    // Numbers are zero-padded to two digits and joined by spaces. A whole value prints without
    // decimals, and a missing one as an empty string.
    const QStringList rows[] = {{"2007001", "04 08 10 12 15", "4+2+5", "11"},
                                {"2007002", "01 02 03 04 05", "1/(1-1)", ""},
                                {"2007003", "02 03 04 05 06", "2/8", "0.25"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(model.index(r, c).data().toString(), rows[r][c]) << r << "," << c;
    // Only the period column is left-aligned; the other three are right-aligned.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(model.index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight)
            << c;
    // These are the widths, in twips, that the steps window converts to pixels for its grid.
    EXPECT_EQ(FormulaStepsModel::columnTwips(), (std::vector<int>{1200, 1600, 12000, 1600}));
}

} // namespace
} // namespace kestrel::ui::test
