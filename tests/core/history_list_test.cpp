/*
 * Tests tallyClasses, which classes the 15 ranked numbers by dense rank of their tallies. Also
 * tests HistoryList, which judges each period from the second by the previous period's ranking and
 * supplies cell texts, headers, highlights and the range of tallies shown.
 */
#include "core/analysis/history_list.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// A ranking of the numbers in the order given, with their tallies.
Ranking ranking(const std::array<int, 15>& numbers, const std::array<int, 15>& tallies) {
    Ranking r;
    for (std::size_t k = 0; k < 15; ++k)
        r[k] = {numbers[k], tallies[k]};
    return r;
}

constexpr std::array<int, 15> kAscending{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Tallies 0,0,1,1,1,3… give classes 1,1,2,2,2,3…. When all tallies are equal, every number is in
// class 1.
TEST(TallyClasses, DenseRankOfTheTalliesWithRankOneAlwaysFirst) {
    struct Case {
        std::array<int, 15> tallies;
        std::array<int, 15> classes;
    };
    const Case cases[] = {
        {{0, 0, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {{2, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 9}, {1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tallyClasses(ranking(kAscending, c.tallies)), c.classes);
}

// Three periods: period 1 ranks 9 4 1 7 ... with tallies 0 0 1 1 1 3 ...; period 2 ranks by
// number with tally 2 everywhere; period 3's ranking judges nothing.
PastPeriods threePeriods(int drawnSecond, int drawnThird) {
    PastPeriods past;
    past.position = 1;
    past.periods.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        past.periods[i].period = 2020001 + static_cast<std::int32_t>(i);
    past.periods[0].ranking =
        ranking({9, 4, 1, 7, 2, 3, 5, 6, 8, 10, 11, 12, 13, 14, 15}, {0, 0, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    past.periods[1].ranking = ranking(kAscending, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    past.periods[2].ranking = ranking(kAscending, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 60});
    // Position 1 reads the first drawn number and position 2 the second.
    past.periods[1].drawn = {drawnSecond, 14, 0, 0, 0};
    past.periods[2].drawn = {drawnThird, 15, 0, 0, 0};
    return past;
}

// Texts of cells 0..last of one row.
std::vector<std::string> rowTexts(const HistoryList& list, std::size_t row, int last) {
    std::vector<std::string> texts;
    for (int c = 0; c <= last; ++c)
        texts.push_back(list.text(row, c));
    return texts;
}

TEST(HistoryList, EachPeriodFromTheSecondIsJudgedByThePreviousRanking) {
    // Period 1 has nothing before it to judge it, so three periods give two rows.
    const HistoryList list(threePeriods(7, 12), 1);
    ASSERT_EQ(list.rows().size(), 2u);
    // 7 stands at rank 4 with tally 1: the second class of three, which holds three numbers.
    EXPECT_EQ(rowTexts(list, 0, HistoryList::FirstOrderColumn + 1),
              (std::vector<std::string>{"2020002", "7", "4", "1", "3", "2", "3", "9", "4"}));
    // Period 3 is judged by period 2's ascending ranking with tally 2 everywhere: 12 is at rank
    // 12, in the only class, which holds all 15 numbers.
    EXPECT_EQ(rowTexts(list, 1, HistoryList::ClassSizeColumn),
              (std::vector<std::string>{"2020003", "12", "12", "2", "1", "1", "15"}));

    // Tallies 0..3 of the two rankings shown, not period 3's.
    ASSERT_EQ(list.tallyRange(), (std::pair{0, 3}));
    ASSERT_EQ(list.columnCount(), HistoryList::FirstPerTallyColumn + 4);
    const int first = HistoryList::FirstPerTallyColumn;
    EXPECT_EQ(list.header(0), "期号");
    EXPECT_EQ(list.header(HistoryList::ClassSizeColumn), "位码数");
    EXPECT_EQ(list.header(HistoryList::FirstOrderColumn), "1排列");
    EXPECT_EQ(list.header(HistoryList::FirstRankTallyColumn + 14), "15Err值");
    EXPECT_EQ(list.header(first), "0次");
    EXPECT_EQ(list.header(first + 3), "3次");
    // A per-tally cell lists that tally's numbers in ranking order, two digits each, each followed
    // by a space. No number has tally 2 in period 1, so that cell is empty.
    EXPECT_EQ(list.text(0, first), "09 04 ");
    EXPECT_EQ(list.text(0, first + 1), "01 07 02 ");
    EXPECT_EQ(list.text(0, first + 2), "");
    EXPECT_EQ(list.text(0, first + 3), "03 05 06 08 10 11 12 13 14 15 ");
    EXPECT_EQ(list.text(1, first + 2), "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 ");
    // The sixth ranked number in period 1 has tally 3.
    EXPECT_EQ(list.text(0, HistoryList::FirstRankTallyColumn + 5), "3");

    // The drawn number's two ranking cells are marked, and nothing else.
    for (int c = 0; c < list.columnCount(); ++c) {
        const bool rankFour = c == HistoryList::FirstOrderColumn + 3 || c == HistoryList::FirstRankTallyColumn + 3;
        EXPECT_EQ(list.isHighlighted(0, c), rankFour) << c;
    }

    // Another position takes its drawn numbers from the same rankings.
    const HistoryList second(threePeriods(7, 12), 2);
    // 14 stands at rank 14 of period 1's ranking, with tally 3, in class 3 of 3, which holds ten
    // numbers.
    EXPECT_EQ(rowTexts(second, 0, HistoryList::ClassSizeColumn),
              (std::vector<std::string>{"2020002", "14", "14", "3", "3", "3", "10"}));
}

// Drawn numbers 0 and 16 fall outside 1..15. Their rank, tally, class and class-size cells are
// empty and nothing is highlighted, but the drawn number and the class count still show.
TEST(HistoryList, ADrawnNumberOutsideTheDrawIsAtNoRank) {
    const HistoryList list(threePeriods(0, 16), 1);
    for (std::size_t row : {0u, 1u}) {
        for (int c : {HistoryList::RankColumn, HistoryList::TallyColumn, HistoryList::ClassColumn,
                      HistoryList::ClassSizeColumn})
            EXPECT_EQ(list.text(row, c), "") << row << " " << c;
        for (int c = 0; c < list.columnCount(); ++c)
            EXPECT_FALSE(list.isHighlighted(row, c)) << row << " " << c;
    }
    EXPECT_EQ(list.text(1, HistoryList::DrawnColumn), "16");
    EXPECT_EQ(list.text(0, HistoryList::ClassesColumn), "3");
}

// n periods give n-1 rows, and with fewer than two periods there is no tally range.
TEST(HistoryList, NPeriodsGiveNMinusOneRows) {
    for (std::size_t n : {0u, 1u, 2u, 5u}) {
        PastPeriods past;
        past.periods.resize(n);
        const HistoryList list(past, 3);
        EXPECT_EQ(list.rows().size(), n > 0 ? n - 1 : 0) << n;
        EXPECT_EQ(list.tallyRange().has_value(), n > 1) << n;
    }
}

} // namespace
} // namespace kestrel
