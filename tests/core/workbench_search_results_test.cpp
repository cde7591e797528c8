/*
 * Checks how writeSearchResults stores a batch of search results into the formula tables of
 * positions 1 to 5. Append adds each result its table lacks and Replace empties each table the
 * batch names before refilling it; every named table is rebuilt with idx renumbered from 1 and its
 * statistics dropped, and the others are left alone. The tests also cover compaction after
 * removals and its failure, a failing result that must leave every table and the book version as
 * they were, how the Manual and Scheme paths move the position and the list's flags, and the text
 * export of a search list and its import.
 */
#include "core/formula/export_text.h"
#include "core/formula/formula_table.h"
#include "core/store/settings_store.h"
#include "core/text/text_file.h"
#include "core/workbench/workbench.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <array>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The Chinese text is the code in brackets, so two results with the same code are the same formula
// whenever their sense matches too.
SearchResult result(int position, const std::string& code, bool kill = true) {
    return SearchResult{code, "[" + code + "]", position, kill, {}};
}

// A workbench over a temporary data directory whose five tables each hold a kill and a keep
// formula with stored statistics; position 1 is listed.
class WorkbenchSearchResults : public ::testing::Test {
protected:
    void SetUp() override {
        workbench.open(dir.path());
        test::HistoryBuilder(2016001).addRandom(30, 5).storeInto(*workbench.store());
        for (int p = 1; p <= 5; ++p) {
            // Each table gets idx 1, a kill formula, and idx 2, a keep formula, both with stored
            // scores that a rebuild would drop.
            insert(p, {0, 1, "L1A+" + std::to_string(p), "已有杀", true, FormulaScore{0.5F, 3, 4, 1, 0}});
            insert(p, {0, 2, "L2A+" + std::to_string(p), "已有生", false, FormulaScore{0.25F, 5, 2, 0, 2}});
        }
        // The inserts go straight to the database, so the list is reloaded to show them.
        workbench.reloadList();
        // Counts finished compactions only, one per Replaced step.
        workbench.store()->compactionHook = [this](CompactionStep step) {
            if (step == CompactionStep::Replaced)
                ++compactions;
        };
    }

    // Writes through the database directly, bypassing the workbench, its notifications and its
    // book version.
    void insert(int position, FormulaRecord record) { insertFormula(workbench.store()->db(), position, record); }
    std::vector<FormulaRecord> table(int position) { return loadFormulas(workbench.store()->db(), position); }
    // Every column of every row of the five tables.
    std::array<std::vector<std::string>, 5> book() {
        // rowId is part of each entry, so a table rebuilt with the same content still compares
        // different.
        std::array<std::vector<std::string>, 5> all;
        for (int p = 1; p <= 5; ++p)
            for (const FormulaRecord& r : table(p))
                all[static_cast<std::size_t>(p - 1)].push_back(
                    std::to_string(r.rowId) + "," + std::to_string(r.idx.value_or(0)) + "," + r.code + "," + r.chinese +
                    "," + std::to_string(r.kill) + "," +
                    (r.score ? std::to_string(r.score->rate) + "," + std::to_string(r.score->lastRight) : "-"));
        return all;
    }
    // Code and sense are what the tests compare; idx and scores are checked apart.
    static std::vector<std::string> texts(const std::vector<FormulaRecord>& rows) {
        std::vector<std::string> out;
        for (const FormulaRecord& r : rows)
            out.push_back(r.code + (r.kill ? " 杀" : " 生"));
        return out;
    }
    std::vector<bool> flags() { return workbench.list().flags().flags(); }

    test::TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings, 1};
    int compactions = 0;
};

TEST_F(WorkbenchSearchResults, AppendKeepsOneCopyOfEachFormulaAndRenumbers) {
    const std::uint64_t version = workbench.bookVersion();
    // Table 2 gains L3A once, L4A as a keep and the kill form of L2A+2 as a new formula, while the
    // copy of L1A+2 and the last result, a second run into table 2, add nothing.
    const SearchResult results[] = {
        result(2, "L3A"),
        result(2, "L3A"),                 // the same twice in one batch
        result(2, "L4A", false),          //
        {"L1A+2", "已有杀", 2, true, {}}, // already in the table
        {"L2A+2", "已有生", 2, true, {}}, // the same texts with another sense is another formula
        result(4, "L5A"),                 //
        result(2, "L3A"),                 // a second run into table 2
    };
    // An append removes nothing, so the deleted count is 0 and no compaction runs.
    const DeletionOutcome outcome = workbench.search().writeSearchResults(results, ResultWrite::Append, ResultPath::Manual);
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(compactions, 0) << "an append removes nothing of the user's";
    EXPECT_GT(workbench.bookVersion(), version);

    const auto two = table(2);
    // The existing formulas keep their places and the new ones follow in batch order, giving idx 1
    // to 5.
    EXPECT_EQ(texts(two), (std::vector<std::string>{"L1A+2 杀", "L2A+2 生", "L3A 杀", "L4A 生", "L2A+2 杀"}));
    for (std::size_t k = 0; k < two.size(); ++k) {
        EXPECT_EQ(two[k].idx, static_cast<int>(k) + 1);
        EXPECT_FALSE(two[k].score) << "a rebuilt table has no statistics until evaluated";
    }
    EXPECT_EQ(texts(table(4)), (std::vector<std::string>{"L1A+4 杀", "L2A+4 生", "L5A 杀"}));
    // No result names table 3, so its stored scores survive.
    EXPECT_TRUE(table(3)[0].score) << "a table no result names is left alone";

    // The manual path shows the last result's position, every formula selected.
    EXPECT_EQ(workbench.position(), 2);
    // Table 2 now lists its five formulas, all selected.
    EXPECT_EQ(workbench.list().size(), 5);
    EXPECT_EQ(workbench.list().flags().selectedCount(), 5);

    // Appending the same batch again adds nothing.
    workbench.search().writeSearchResults(results, ResultWrite::Append, ResultPath::Manual);
    // Every result of the repeated batch is already present, so table 2 keeps the same codes and
    // senses and table 4 its three formulas.
    EXPECT_EQ(texts(table(2)), texts(two));
    EXPECT_EQ(table(4).size(), 3u);
}

TEST_F(WorkbenchSearchResults, ReplaceEmptiesAndRefillsOnlyTheTablesItNames) {
    const auto before = book();
    const SearchResult results[] = {result(1, "L3A"), result(1, "L4A", false), result(3, "L5A"), result(1, "L5A+1")};
    // Tables 1 and 3 each lose their two fixture formulas, so deleted is 4.
    const DeletionOutcome outcome = workbench.search().writeSearchResults(results, ResultWrite::Replace, ResultPath::Manual);
    // Kill and keep formulas alike are gone from 1 and 3; the later run into 1 adds to the first.
    EXPECT_EQ(texts(table(1)), (std::vector<std::string>{"L3A 杀", "L4A 生", "L5A+1 杀"}));
    EXPECT_EQ(texts(table(3)), (std::vector<std::string>{"L5A 杀"}));
    const auto after = book();
    for (int p : {2, 4, 5})
        EXPECT_EQ(after[static_cast<std::size_t>(p - 1)], before[static_cast<std::size_t>(p - 1)]) << p;
    EXPECT_EQ(outcome.deleted, 4);
    EXPECT_FALSE(outcome.compactionWarning);
    // One compaction covers the whole write, however many tables lost formulas.
    EXPECT_EQ(compactions, 1) << "a removal of formulas compacts";
    // The last result goes to table 1, so the manual path shows position 1.
    EXPECT_EQ(workbench.position(), 1);
}

TEST_F(WorkbenchSearchResults, AFailedCompactionStillCountsTheWriteAsDone) {
    // The hook throws once the copy is written, so the compaction fails after the formulas were
    // already replaced.
    workbench.store()->compactionHook = [](CompactionStep step) {
        if (step == CompactionStep::CopyWritten)
            throw std::runtime_error("disk full");
    };
    const SearchResult results[] = {result(2, "L3A")};
    const DeletionOutcome outcome = workbench.search().writeSearchResults(results, ResultWrite::Replace, ResultPath::Manual);
    // The failure comes back as a warning carrying the exception's text rather than being thrown,
    // and table 2 keeps its new content.
    ASSERT_TRUE(outcome.compactionWarning);
    EXPECT_NE(outcome.compactionWarning->find("disk full"), std::string::npos);
    EXPECT_EQ(texts(table(2)), (std::vector<std::string>{"L3A 杀"}));
}

TEST_F(WorkbenchSearchResults, EveryResultKeepsTheSenseItWasFoundWith) {
    for (const bool flag : {true, false}) {
        // Each pass sets the window's sense the other way; the results are stored with their own
        // senses either way.
        workbench.setKillFlag(flag);
        const SearchResult results[] = {result(5, "L3A", false), result(5, "L4A", true)};
        // Replace empties table 5 on each pass, so both passes end with the same two formulas.
        workbench.search().writeSearchResults(results, ResultWrite::Replace, ResultPath::Scheme);
        EXPECT_EQ(texts(table(5)), (std::vector<std::string>{"L3A 生", "L4A 杀"})) << flag;
        EXPECT_EQ(workbench.killFlag(), flag) << "the window's sense is left as it is";
    }
}

TEST_F(WorkbenchSearchResults, AFailureInTheMiddleLeavesEveryTableAsItWas) {
    const auto before = book();
    const std::uint64_t version = workbench.bookVersion();
    // Table 1 is written and rebuilt, table 2 (emptied by Replace) too, before the third run fails.
    const SearchResult results[] = {result(1, "L3A"), result(2, "L4A"), result(9, "L5A")};
    // Position 9 has no table, so the third run fails after tables 1 and 2 have been written and
    // rebuilt; both modes must then undo that work.
    for (const ResultWrite write : {ResultWrite::Append, ResultWrite::Replace}) {
        try {
            workbench.search().writeSearchResults(results, write, ResultPath::Manual);
            ADD_FAILURE() << "no error";
        } catch (const StoreError& e) {
            // The message says the book did not change and names the failing position 9.
            EXPECT_NE(std::string(e.what()).find("公式库没有改变"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("9"), std::string::npos) << e.what();
        }
        // book() includes rowIds, so even a rebuild that was undone with the same content would
        // show here.
        EXPECT_EQ(book(), before);
        EXPECT_FALSE(workbench.store()->db().tableExists("Tmp"));
    }
    // The version, the compaction count and the position show no trace of either failed write.
    EXPECT_EQ(workbench.bookVersion(), version);
    EXPECT_EQ(compactions, 0);
    EXPECT_EQ(workbench.position(), 1);

    // An empty batch names no table, so even Replace deletes nothing and leaves the version as it
    // was.
    const DeletionOutcome nothing = workbench.search().writeSearchResults({}, ResultWrite::Replace, ResultPath::Manual);
    EXPECT_EQ(nothing.deleted, 0);
    EXPECT_EQ(book(), before);
    EXPECT_EQ(workbench.bookVersion(), version);
}

TEST_F(WorkbenchSearchResults, TheSchemePathKeepsThePositionAndMarksWhatItAdded) {
    // Position 1 lists four formulas, the third a copy of the first; flags 1 and 3 cleared.
    insert(1, {0, 3, "L1A+1", "已有杀", true, {}});
    // Row 3 repeats row 1's code, text and sense, so the list shows two copies of one formula.
    insert(1, {0, 4, "L9A", "已有", true, {}});
    workbench.reloadList();
    // deselect counts rows from 1, so the first and third flags are cleared.
    workbench.list().deselect(1);
    workbench.list().deselect(3);
    ASSERT_EQ(flags(), (std::vector<bool>{false, true, false, true}));

    // Another table only: the list shown is left with its flags.
    const SearchResult elsewhere[] = {result(3, "L3A")};
    // The scheme path keeps the shown position, and a write into another table leaves position 1's
    // list and flags alone.
    workbench.search().writeSearchResults(elsewhere, ResultWrite::Append, ResultPath::Scheme);
    EXPECT_EQ(workbench.position(), 1);
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, false, true}));

    // The copies merge: the old formulas keep their flags by formula, not by slot; a result that
    // is a formula already listed keeps that one's flag; the new ones follow, selected.
    const SearchResult here[] = {
        result(1, "L3A"), {"L1A+1", "已有杀", 1, true, {}}, result(2, "L4A"), result(1, "L5A")};
    // The two copies of L1A+1 merge into one that keeps the cleared flag; L9A moves from slot 4 to
    // slot 3 and keeps its set flag; L3A and L5A follow, selected, and L4A goes to table 2.
    workbench.search().writeSearchResults(here, ResultWrite::Append, ResultPath::Scheme);
    EXPECT_EQ(workbench.position(), 1);
    EXPECT_EQ(texts(workbench.list().formulas()),
              (std::vector<std::string>{"L1A+1 杀", "L2A+1 生", "L9A 杀", "L3A 杀", "L5A 杀"}));
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, true, true, true}));

    // Replace: the old flags go with the old formulas, every added one is selected.
    workbench.list().deselect(2);
    const SearchResult replacing[] = {result(1, "L6A"), result(1, "L7A")};
    // Replace drops every old formula of table 1, the deselected L2A+1 among them, so only the new
    // ones remain.
    workbench.search().writeSearchResults(replacing, ResultWrite::Replace, ResultPath::Scheme);
    EXPECT_EQ(texts(workbench.list().formulas()), (std::vector<std::string>{"L6A 杀", "L7A 杀"}));
    EXPECT_EQ(flags(), (std::vector<bool>{true, true}));
}

TEST_F(WorkbenchSearchResults, TheListExportHasItsSeparatorsAndReadsBackAsItsFormulas) {
    std::vector<std::string> lines;
    // Odd lines use the bracketed prefix form for a keep formula of the second position and even
    // lines the suffix form for a kill formula of the third, sixty of each.
    for (int i = 1; i <= 120; ++i)
        lines.push_back(i % 2 ? "[第二生]第一码+" + std::to_string(i) : "第三码*" + std::to_string(i) + "=下期杀第三");
    const std::filesystem::path file = workbench.exports().searchList(lines);
    // The name uses the period after the latest draw: 30 draws from 2016001 end at 2016030, so
    // 2016031.
    EXPECT_EQ(file, dir / "2016031期11选5公式.txt");

    const std::string text = readFileBytes(file);
    // The first line feed comes right after the first carriage return, so lines end in CRLF.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CRLF line ends";
    const std::vector<std::string> read = splitLines(text);
    // Four heading lines, the 120 formulas and a separator after the 50th, the 100th and the last.
    ASSERT_EQ(read.size(), 4u + 120u + 3u);
    EXPECT_EQ(read[0], "本组公式由《11选5Quillmark》软件搜索而来");
    EXPECT_EQ(read[1], kExportContactLines[0]);
    EXPECT_EQ(read[2], kExportContactLines[1]);
    EXPECT_EQ(read[3], "");
    EXPECT_EQ(read[4], lines[0]);
    const std::string credit = "——————————————本公式由《11选5Quillmark》生成";
    // The separator after the 50th formula sits at 4 + 50; the one after the 100th is at 4 + 101
    // because of that first separator.
    EXPECT_EQ(read[4 + 50], "————————————50" + credit + std::string(kSearchExportContactNote));
    EXPECT_EQ(read[4 + 50 + 1], lines[50]);
    EXPECT_EQ(read[4 + 101], "————————————100" + credit + std::string(kSearchExportContactNote));
    EXPECT_EQ(read.back(), "————————————120" + credit + std::string(kSearchExportContactNote));

    // Reading the export back takes exactly its 120 formulas, each with its own sense.
    const ImportReport report = workbench.book().importFormulaFile(file);
    // Headings and separators are skipped without counting as rejected lines, and each formula
    // goes to the table and sense its own line names.
    EXPECT_EQ(report.stored, 120);
    EXPECT_TRUE(report.rejected.empty());
    EXPECT_EQ(table(2).size(), 2u + 60u);
    EXPECT_FALSE(table(2).back().kill);
    EXPECT_EQ(table(3).size(), 2u + 60u);
    EXPECT_TRUE(table(3).back().kill);
}

} // namespace
} // namespace kestrel
