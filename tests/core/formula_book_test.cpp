/*
 * Checks the formula book in the store and the helpers beside it. Deleting by list ordinal
 * renumbers the survivors from 1, clearing empties positions 1 to 5, SelectionFlags removes, keeps
 * or inverts flags, and the export text puts a counted dash separator after every fifty lines and
 * at its end. Before each fixture test a store is opened in a temporary directory, and position 3
 * receives five formulas numbered 1 to 5.
 */
#include "core/book/selection_flags.h"
#include "core/formula/export_text.h"
#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::TempDir;

// Collects the codes of a position's formulas and checks that their idx values run 1, 2, 3 with no
// gap, as every deletion must leave them.
std::vector<std::string> stored(Database& db, int position) {
    std::vector<std::string> out;
    int expected = 1;
    for (const FormulaRecord& r : loadFormulas(db, position)) {
        EXPECT_EQ(r.idx, expected++);
        out.push_back(r.code);
    }
    return out;
}

class FormulaBook : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 5; ++i)
            insertFormula(store.db(), 3, FormulaRecord{0, i, "L1A+" + std::to_string(i), "", true, std::nullopt});
    }
    TempDir dir;
    // Declared after dir so the directory exists before the store is opened in it, since members
    // initialise in declaration order.
    Store store = Store::open(dir.path());
};

TEST_F(FormulaBook, DeletingRenumbersInListOrder) {
    // Ordinals name places in the list as it stands before the call. After the first delete, {1,
    // 4, 9} removes +1 and +5, skips the absent 9 and returns 2.
    EXPECT_EQ(deleteFormulas(store.db(), 3, {3}), 1);
    EXPECT_EQ(stored(store.db(), 3), (std::vector<std::string>{"L1A+1", "L1A+2", "L1A+4", "L1A+5"}));
    EXPECT_EQ(deleteFormulas(store.db(), 3, {1, 4, 9}), 2);
    EXPECT_EQ(stored(store.db(), 3), (std::vector<std::string>{"L1A+2", "L1A+4"}));
    EXPECT_EQ(deleteFormulas(store.db(), 3, {}), 0);
}

TEST_F(FormulaBook, ClearAllEmptiesEveryPosition) {
    insertFormula(store.db(), 1, FormulaRecord{0, 1, "L1A", "", true, std::nullopt});
    clearAllFormulas(store.db());
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(loadFormulas(store.db(), p).empty());
}

// make gives true, false, true, false, true. removeShifting(3) drops the third flag and closes the
// gap, while removeInPlace keeps the first four where they stood.
TEST(SelectionFlagsTest, DeletionsShiftOrKeepTheFlags) {
    auto make = [] {
        SelectionFlags f;
        f.resetAll(5);
        f.set(2, false);
        f.set(4, false);
        return f;
    };
    SelectionFlags shifted = make();
    shifted.removeShifting(3);
    EXPECT_EQ(shifted.flags(), (std::vector<bool>{true, false, false, true}));
    SelectionFlags inPlace = make();
    inPlace.removeInPlace();
    EXPECT_EQ(inPlace.flags(), (std::vector<bool>{true, false, true, false}));
    SelectionFlags inverted = make();
    inverted.invert();
    EXPECT_EQ(inverted.selectedCount(), 2);
    inverted.invert();
    EXPECT_EQ(inverted.flags(), make().flags());
}

TEST(FormulaExport, LayoutWithSeparatorsEveryFiftyLines) {
    std::vector<ExportLine> lines;
    for (int i = 1; i <= 100; ++i)
        lines.push_back({"第一码+" + std::to_string(i) + "=下期杀第一", i % 7});
    const std::string text = formulaExportText(lines);
    const std::string space11 = [] {
        std::string s;
        for (int i = 0; i < 11; ++i)
            s += "\u3000";
        return s;
    }();
    const std::string dashes = "————————————";
    EXPECT_TRUE(text.starts_with("本组公式由《11选5Quillmark》软件搜索而来\r\n"));
    EXPECT_NE(text.find("\r\n\r\n第一码+1=下期杀第一" + space11 + "连准：1期\r\n"), std::string::npos);
    EXPECT_NE(text.find("=下期杀第一" + space11 + "连准：1期\r\n50" + dashes), std::string::npos);
    // 100 lines: a separator after line 50, after line 100, and the closing one.
    const auto count = [&](const std::string& needle) {
        int n = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\r\n100" + dashes), 2);
    EXPECT_EQ(count(dashes), 3);
    EXPECT_TRUE(text.ends_with("100" + dashes + std::string(kExportCredit) + "\r\n"));

    const std::string empty = formulaExportText({});
    EXPECT_TRUE(empty.ends_with("\r\n\r\n0" + dashes + std::string(kExportCredit) + "\r\n"));
    EXPECT_EQ(formulaExportFileName(2016005), "2016005期11选5公式.txt");
    EXPECT_TRUE(isExportFrameLine("50" + dashes + std::string(kExportCredit)));
    EXPECT_FALSE(isExportFrameLine(dashes + std::string(kExportCredit)));
}

} // namespace
} // namespace kestrel
