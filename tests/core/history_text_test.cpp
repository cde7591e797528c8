#include "core/history/history_maintenance.h"
#include "core/history/history_text.h"
#include "core/history/period_numbers.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kestrel {
namespace {

using test::HistoryBuilder;
using test::TempDir;

TEST(HistoryText, ExportLinesAndFileName) {
    const auto history = HistoryBuilder(2007001).add({3, 7, 11, 12, 15}).add({1, 10, 2, 14, 9}).records();
    EXPECT_EQ(historyText(history), "2007001 03 07 11 12 15 \r\n2007002 01 10 02 14 09 \r\n");
    EXPECT_EQ(historyTextFileName(history), "更新至2007002期历史号码.txt");
    EXPECT_EQ(historyTextFileName({}), "更新至2007001期历史号码.txt");

    TempDir dir;
    const auto path = writeHistoryTextFile(dir.path(), history);
    EXPECT_EQ(path, dir / "更新至2007002期历史号码.txt");
    EXPECT_EQ(readFileBytes(path), historyText(history));
}

TEST(PeriodNumbers, NextPeriodAndYearRollOver) {
    EXPECT_FALSE(QihaoXianshi({}));
    auto history = HistoryBuilder(2016256).add({1, 2, 3, 4, 5}).records();
    EXPECT_EQ(QihaoXianshi(history)->next, 2016257);
    history = HistoryBuilder(2016257).add({1, 2, 3, 4, 5}).records();
    EXPECT_EQ(QihaoXianshi(history)->next, 2016258);
    history = HistoryBuilder(2016258).add({1, 2, 3, 4, 5}).records();
    EXPECT_EQ(QihaoXianshi(history)->next, 2017001);
    EXPECT_EQ(QihaoXianshi(history)->last, 2016258);
    // The year comes from the stored year column, not from the period number.
    history[0].values[attributeIndexOf(5, 'O')] = 2020;
    EXPECT_EQ(QihaoXianshi(history)->next, 2021001);
}

TEST(HistoryMaintenance, DeletionsFromTheEnd) {
    TempDir dir;
    Store store = Store::open(dir.path());
    HistoryBuilder(2016001).addRandom(10, 3).storeInto(store);
    EXPECT_EQ(deleteLastDraws(store, 0), 0);
    EXPECT_EQ(deleteLastDraws(store, -2), 0);
    EXPECT_EQ(deleteLastDraws(store, 1), 1);
    EXPECT_EQ(store.history().back().period, 2016009);
    EXPECT_EQ(deleteDrawsAfter(store, 2016009), 0);
    EXPECT_EQ(deleteDrawsAfter(store, 2016005), 4);
    EXPECT_EQ(store.history().back().period, 2016005);
    EXPECT_EQ(deleteLastDraws(store, 50), 5);
    EXPECT_TRUE(store.history().empty());
    EXPECT_EQ(deleteLastDraws(store, 1), 0);
    HistoryBuilder(2016001).addRandom(3, 4).storeInto(store);
    EXPECT_EQ(deleteDrawsAfter(store, 2000001), 3);
}

} // namespace
} // namespace kestrel
