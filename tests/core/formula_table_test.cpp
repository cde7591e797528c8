/*
 * Tests the per-position formula tables: insertFormula adds a row and returns its row id,
 * loadFormulas reads one position's rows, and storeScores writes scores for given row ids.
 */
#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Builds a record with the given idx, code and kill; the Chinese text is the code plus a fixed
// suffix, and no score is set.
FormulaRecord formula(std::optional<int> idx, const std::string& code, bool kill = true) {
    FormulaRecord f;
    f.idx = idx;
    f.code = code;
    f.chinese = code + "=下期杀第一";
    f.kill = kill;
    return f;
}

// Unnumbered rows come first in insertion order (L1D, then L1E), then numbered rows by ascending
// idx.
TEST(FormulaTable, LoadsInIdxOrderWithUnnumberedRowsFirst) {
    test::TempDir dir;
    Store store = Store::open(dir.path());
    insertFormula(store.db(), 2, formula(3, "L1C"));
    insertFormula(store.db(), 2, formula(std::nullopt, "L1D", false));
    insertFormula(store.db(), 2, formula(1, "L1A"));
    insertFormula(store.db(), 2, formula(std::nullopt, "L1E"));
    insertFormula(store.db(), 2, formula(2, "L1B"));
    // Inserted by raw SQL with bolKill -1, which must read back as kill.
    store.db().exec("INSERT INTO Gongshi2 (idx, gongshi, gongshiCN, bolKill) VALUES (4, 'L1F', '', -1)");

    const auto rows = loadFormulas(store.db(), 2);
    std::vector<std::string> order;
    for (const auto& r : rows)
        order.push_back(r.code);
    EXPECT_EQ(order, (std::vector<std::string>{"L1D", "L1E", "L1A", "L1B", "L1C", "L1F"}));
    EXPECT_FALSE(rows[0].kill);
    EXPECT_TRUE(rows[5].kill); // True stored as -1 by older files
    EXPECT_EQ(rows[0].chinese, "L1D=下期杀第一");
    EXPECT_FALSE(rows[2].score);
    EXPECT_TRUE(loadFormulas(store.db(), 1).empty());
}

// storeScores gives the listed rows idx 1 and 2 in list order, b before a, and sets their scores.
// The unlisted row keeps idx 9 and gets no score.
TEST(FormulaTable, StoresScoresAndRenumbersInOneGo) {
    test::TempDir dir;
    Store store = Store::open(dir.path());
    const auto a = insertFormula(store.db(), 1, formula(7, "L1A"));
    const auto b = insertFormula(store.db(), 1, formula(std::nullopt, "L2A"));
    const auto untouched = insertFormula(store.db(), 1, formula(9, "L3A"));
    const std::int64_t rowIds[] = {b, a};
    const FormulaScore scores[] = {{66.5f, 3, 4, 0, 2}, {12.25f, 9, 1, 9, 0}};
    storeScores(store.db(), 1, rowIds, scores);

    const auto rows = loadFormulas(store.db(), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rowId, b);
    EXPECT_EQ(rows[0].idx, 1);
    EXPECT_EQ(rows[0].score, scores[0]);
    EXPECT_EQ(rows[1].rowId, a);
    EXPECT_EQ(rows[1].idx, 2);
    EXPECT_EQ(rows[1].score, scores[1]);
    EXPECT_EQ(rows[2].rowId, untouched);
    EXPECT_EQ(rows[2].idx, 9);
    EXPECT_FALSE(rows[2].score);

    // One row id against two scores is refused with invalid_argument.
    EXPECT_THROW(storeScores(store.db(), 1, std::span(rowIds, 1), scores), std::invalid_argument);
}

} // namespace
} // namespace kestrel
