/*
 * Tests entering formulas into the per-position tables, one typed line at a time with
 * addTypedFormula, or from text or files with importFormulaText and importFormulaFile. Each test
 * opens a fresh Store in a temporary directory. It then checks what loadFormulas returns: code,
 * Chinese text, kill sense and idx. A bool kill flag is passed by reference through every call and
 * carries the sense of the last suffix line to later bracket lines. Imports report rejected lines
 * and write them to a rejected-formulas file in the given directory, and a failed import must
 * leave every table as it was.
 */
#include "core/formula/formula_entry.h"
#include "core/formula/formula_table.h"
#include "core/formula/notation.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "support/gb18030_text.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace kestrel {
namespace {

using test::TempDir;
using test::toGb18030;

// Members are initialised in declaration order, so dir must stay above store, which opens on dir's
// path. killFlag starts as kill and is carried from call to call within a test.
class FormulaEntry : public ::testing::Test {
protected:
    // Rows of one position's table, in the order loadFormulas returns them.
    std::vector<FormulaRecord> rows(int position) { return loadFormulas(store.db(), position); }
    std::string fileText(const std::filesystem::path& path) { return readFileBytes(path); }
    TempDir dir;
    Store store = Store::open(dir.path());
    bool killFlag = true;
};

// Typed entry stores at the position passed in, not the one named after "下期生", and a "生" suffix
// clears the kill flag.
TEST_F(FormulaEntry, TypedSuffixLineSetsTheSenseAndGoesToTheCurrentPosition) {
    const auto added = addTypedFormula(store.db(), 5, "  第一码+第二码=下期生第三 ", killFlag);
    ASSERT_TRUE(added.stored);
    EXPECT_FALSE(killFlag); // a suffix line sets the kill flag to its own sense
    auto five = rows(5);
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(five[0].code, "L1A+L2A");
    // The stored Chinese text has its leading and trailing spaces trimmed.
    EXPECT_EQ(five[0].chinese, "第一码+第二码=下期生第三");
    EXPECT_FALSE(five[0].kill);
    // The first row of an empty table gets idx 1, and no score exists until scores are stored.
    EXPECT_EQ(five[0].idx, 1);
    EXPECT_FALSE(five[0].score);
    // The suffix names the third, yet table 3 gets nothing.
    EXPECT_TRUE(rows(3).empty());

    // A bracket line without a sense typed next takes the flag left by the suffix line: keep.
    ASSERT_TRUE(addTypedFormula(store.db(), 5, "[第二类]第三平方*2", killFlag).stored);
    five = rows(5);
    EXPECT_EQ(five[1].code, "L3G*2");
    EXPECT_FALSE(five[1].kill);
    EXPECT_EQ(five[1].idx, 2);
}

// A bracket's 杀 or 生 is its line's sense in both paths; a bracket with neither takes the carried
// sense. Only suffix lines change the carried sense.
TEST_F(FormulaEntry, TheBracketsSenseDecidesAndOnlySuffixLinesAreCarried) {
    // Each case gives the flag before the line and the kill the single stored row must get.
    struct Case {
        const char* line;
        bool carried;    // killFlag before the line
        bool storedKill; // bolKill of the row
    };
    const Case cases[] = {
        {"[第一杀]第一码+第二码", false, true}, {"[第一生]第一码+第二码", true, false},
        {"[第一类]第一码+第二码", true, true},  {"[第一类]第一码+第二码", false, false},
        {"[第一生类别]第一码", true, false}, // a longer bracket
    };
    // Every case runs through both paths, each in its own fresh store, so rows never pile up
    // across cases.
    for (const LineSource source : {LineSource::TypedEntry, LineSource::Import})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (source == LineSource::Import ? " import" : " typed"));
            TempDir caseDir;
            Store book = Store::open(caseDir.path());
            bool flag = c.carried;
            if (source == LineSource::TypedEntry)
                ASSERT_TRUE(addTypedFormula(book.db(), 1, c.line, flag).stored);
            else
                ASSERT_EQ(importFormulaText(book.db(), caseDir.path(), c.line, 1, flag).stored, 1);
            const auto stored = loadFormulas(book.db(), 1);
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].kill, c.storedKill);
            EXPECT_EQ(flag, c.carried) << "a bracket line leaves the carried sense alone";
        }
    // In a file, a bracket line after another takes the sense of the last suffix line.
    const ImportReport report =
        importFormulaText(store.db(), dir.path(), "第一码=下期生第一\n[第一杀]第二码\n[第一类]第三码\n", 1, killFlag);
    ASSERT_EQ(report.stored, 3);
    const auto one = rows(1);
    EXPECT_EQ((std::vector<bool>{one[0].kill, one[1].kill, one[2].kill}), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(killFlag);
}

// Seven rows numbered 1..7 make the next typed idx 8.
TEST_F(FormulaEntry, TypedIdxFollowsTheRowCount) {
    for (int i = 0; i < 7; ++i)
        insertFormula(store.db(), 1, FormulaRecord{0, i + 1, "L1A", "第一码", true, std::nullopt});
    EXPECT_EQ(addTypedFormula(store.db(), 1, "第一码+1=下期杀第一", killFlag).stored->idx, 8);
    // The raw SQL names position 1's table Gongshi1. Once a row's idx is NULL, the next typed
    // formula is expected to get idx 1.
    store.db().exec("UPDATE Gongshi1 SET idx = NULL WHERE idx = 8");
    EXPECT_EQ(addTypedFormula(store.db(), 1, "第一码+2=下期杀第一", killFlag).stored->idx, 1);
}

// Each refused line must give a refusal with its message, store nothing and leave the flag at its
// starting true.
TEST_F(FormulaEntry, TypedRefusalsChangeNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"   ", kEmptyFormulaMessage},
        {"下期杀第一", kUnreadableFormulaMessage},
        {"[第一杀]", kUnreadableFormulaMessage},
        {"第一尾数+3=下期杀第一", kUnreadableFormulaMessage}, // unknown name
        {"第一和数+1=下期杀第一", kUnreadableFormulaMessage}, // L1L1L is no column
        {"第一码+=下期杀第一", kUnreadableFormulaMessage},
    };
    for (const Case& c : cases) {
        bool flag = true;
        const auto r = addTypedFormula(store.db(), 1, c.text, flag);
        EXPECT_FALSE(r.stored) << c.text;
        ASSERT_TRUE(r.refusal) << c.text;
        EXPECT_EQ(r.refusal->message, c.message) << c.text;
        EXPECT_TRUE(flag) << c.text;
    }
    // After all refusals table 1 is still empty.
    EXPECT_TRUE(rows(1).empty());
    // Typed entry has no character check: a decimal constant is fine.
    EXPECT_TRUE(addTypedFormula(store.db(), 1, "第一码*1.5=下期杀第一", killFlag).stored);
}

// Mixed CRLF and LF endings, a header line and a blank line, a suffix line with trailing
// full-width spaces and a note, bracket lines, two lines the import rejects, and a repeat of the
// first line.
const std::string kFixture = "本组公式由《11选5Quillmark》软件搜索而来\r\n"
                             "\r\n"
                             "第一码+第二大小=下期杀第一\u3000\u3000\u3000连准：3期\r\n"
                             "[第一杀]和数个位+和数\r\n"
                             "第三邻号差*2=下期生第二\r\n"
                             "[第二杀]第二码+上期号\r\n"
                             "[第二类]第二码+本期号\r\n"
                             "第一尾数+1=下期杀第三\r\n"
                             "第一码*1.5=下期杀第三\r\n"
                             "[第四生]第四码+3\n"
                             "第一码+第二大小=下期杀第一\r\n";

// Of the eleven lines, seven are stored: three to table 1, three to table 2, one to table 4. The
// header and blank lines are neither stored nor reported. Rejected lines are reported in their
// converted code form, and the rejected file holds them with CRLF endings.
TEST_F(FormulaEntry, ImportReadsBothFormsNotesTargetsAndRejections) {
    std::ofstream(dir / "book.txt", std::ios::binary) << kFixture;
    const ImportReport report = importFormulaFile(store.db(), dir.path(), dir / "book.txt", 1, killFlag);
    EXPECT_EQ(report.stored, 7);
    // The 1.5 constant that typed entry accepts is rejected on import.
    EXPECT_EQ(report.rejected, (std::vector<std::string>{"L1尾数+1", "L1A*1.5"}));
    EXPECT_EQ(fileText(dir / "无法识别公式.txt"), "L1尾数+1\r\nL1A*1.5\r\n");

    const auto one = rows(1);
    ASSERT_EQ(one.size(), 3u); // both copies kept: the table was never entered from another one
    // The note after the full-width spaces is not part of the stored text.
    EXPECT_EQ(one[0].chinese, "第一码+第二大小=下期杀第一");
    EXPECT_EQ(one[0].code, "L1A+L2B");
    EXPECT_EQ(one[1].code, "L2L+L1L");
    EXPECT_TRUE(one[1].kill);
    const auto two = rows(2);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[0].code, "L3Q*2");
    EXPECT_FALSE(two[0].kill);
    EXPECT_TRUE(two[1].kill);  // the bracket's 杀, whatever the line before
    EXPECT_FALSE(two[2].kill); // no sense in the bracket: the last suffix line's, not the bracket's before
    ASSERT_EQ(rows(4).size(), 1u);
    EXPECT_FALSE(rows(4)[0].kill); // the bracket's 生
    // In every table the rows are numbered 1, 2, 3 … in file order with no gaps.
    for (int p = 1; p <= 5; ++p) {
        int expected = 1;
        for (const FormulaRecord& r : rows(p))
            EXPECT_EQ(r.idx, expected++) << p;
    }
    EXPECT_TRUE(killFlag); // the last suffix line was a kill
}

// Typed entry, the import and the download agree on what a formula is: a line that passes the
// character check but cannot be computed is rejected, never stored to score every period wrong.
TEST_F(FormulaEntry, ALineThatDoesNotCompileIsRejectedWithTheUnreadableOnes) {
    // The first line converts to "L1L1L", which passes the character check but does not compile.
    // The next two do not read at all.
    const std::string file = "第一和数=下期杀第二\r\n"
                             "(第一码+第二码=下期杀第二\r\n"
                             "第一码++=下期杀第二\r\n"
                             "第一码+第二码=下期杀第二\r\n";
    const ImportReport report = importFormulaText(store.db(), dir.path(), file, 1, killFlag);
    EXPECT_EQ(report.stored, 1);
    ASSERT_EQ(report.rejected.size(), 3u);
    // Rejected lines keep file order, and the rejected file starts with the first of them and a
    // CRLF.
    EXPECT_EQ(report.rejected[0], "L1L1L");
    EXPECT_EQ(fileText(dir / "无法识别公式.txt").substr(0, 7), "L1L1L\r\n");
    ASSERT_EQ(rows(2).size(), 1u);
    EXPECT_EQ(rows(2)[0].code, "L1A+L2A");

    // Typed entry refuses the same lines, so table 2 keeps its single row.
    for (const char* line : {"第一和数=下期杀第二", "(第一码+第二码=下期杀第二"})
        EXPECT_TRUE(addTypedFormula(store.db(), 2, line, killFlag).refusal) << line;
    EXPECT_EQ(rows(2).size(), 1u);
}

// The same fixture, once as UTF-8 with a byte-order mark and once as GB18030, imported into
// separate stores, must give the same code and Chinese text row by row in every table.
TEST_F(FormulaEntry, GbkFileReadsLikeItsUtf8Twin) {
    std::ofstream(dir / "utf8.txt", std::ios::binary) << "\xEF\xBB\xBF" << kFixture;
    std::ofstream(dir / "gbk.txt", std::ios::binary) << toGb18030(kFixture);
    TempDir other;
    Store second = Store::open(other.path());
    bool otherFlag = true;
    importFormulaFile(store.db(), dir.path(), dir / "utf8.txt", 1, killFlag);
    importFormulaFile(second.db(), other.path(), dir / "gbk.txt", 1, otherFlag);
    for (int p = 1; p <= 5; ++p) {
        const auto a = rows(p), b = loadFormulas(second.db(), p);
        ASSERT_EQ(a.size(), b.size()) << p;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].chinese, b[i].chinese);
            EXPECT_EQ(a[i].code, b[i].code);
        }
    }
}

// One file mixes UTF-8 lines, a GB18030 line and a lone invalid byte. The bracket line whose body
// is already code is stored as written. Each readable line is stored, and the unreadable one
// becomes a single replacement character, which is rejected.
TEST_F(FormulaEntry, AFileMixingEncodingsLosesNoLineEitherReads) {
    std::ofstream(dir / "mixed.txt", std::ios::binary) << "[第三生]L1A+L2A\n"
                                                       << toGb18030("第一码+第二码=下期杀第二\n") << "\xFF\n"
                                                       << "第四码+1=下期杀第四\n";
    const ImportReport report = importFormulaFile(store.db(), dir.path(), dir / "mixed.txt", 1, killFlag);
    EXPECT_EQ(report.stored, 3);
    ASSERT_EQ(rows(3).size(), 1u);
    EXPECT_EQ(rows(3)[0].code, "L1A+L2A");
    ASSERT_EQ(rows(2).size(), 1u);
    EXPECT_EQ(rows(2)[0].chinese, "第一码+第二码=下期杀第二");
    ASSERT_EQ(rows(4).size(), 1u);
    EXPECT_EQ(rows(4)[0].chinese, "第四码+1=下期杀第四");
    EXPECT_EQ(report.rejected, std::vector<std::string>{"\uFFFD"});
    EXPECT_EQ(fileText(report.rejectedFile), "\uFFFD\r\n");
}

// A directory in place of the file makes the import throw. The existing row and the rejected
// file's earlier content must both be unchanged.
TEST_F(FormulaEntry, AFileThatCannotBeReadChangesNothing) {
    insertFormula(store.db(), 1, FormulaRecord{0, 1, "L1A", "第一码", true, std::nullopt});
    std::ofstream(dir / kRejectedFormulasFileName, std::ios::binary) << "L1尾数\r\n";
    std::filesystem::create_directory(dir / "book.txt");
    EXPECT_THROW(importFormulaFile(store.db(), dir.path(), dir / "book.txt", 1, killFlag), std::runtime_error);
    EXPECT_EQ(rows(1).size(), 1u);
    EXPECT_EQ(fileText(dir / kRejectedFormulasFileName), "L1尾数\r\n");
}

// The first import fills table 2 with all three lines, duplicate included.
TEST_F(FormulaEntry, ASecondImportRemovesDuplicatesWhenItEntersTheTable) {
    const std::string lines = "第二码+1=下期杀第二\n第二码+1=下期杀第二\n第二码+2=下期杀第二\n";
    importFormulaText(store.db(), dir.path(), lines, 1, killFlag);
    EXPECT_EQ(rows(2).size(), 3u);
    importFormulaText(store.db(), dir.path(), lines, 1, killFlag);
    // Entering 第二 from 第一 rebuilds it without duplicates, then the file's lines are appended.
    const auto two = rows(2);
    // The three existing rows become two unique ones, then the three file lines follow: 2 + 3 = 5
    // rows, renumbered to 1..5.
    ASSERT_EQ(two.size(), 5u);
    EXPECT_EQ(two[0].code, "L2A+1");
    EXPECT_EQ(two[1].code, "L2A+2");
    EXPECT_EQ(two[4].idx, 5);
}

// Each store starts with one "已有" row per table. Each case's lines leave a table and come back to
// it. Each touched table must list its old row first, then its file lines in order, numbered 1..
// without gaps.
TEST_F(FormulaEntry, AnImportThatLeavesATableAndComesBackNumbersEveryTableItTouched) {
    struct Case {
        std::vector<std::string> lines;
        std::map<int, std::vector<std::string>> expected; // chinese in list order, by position
    };
    const Case cases[] = {
        {{"第四码+1=下期杀第四", "第五码+1=下期杀第五", "第四码+2=下期杀第四"},
         {{4, {"已有", "第四码+1=下期杀第四", "第四码+2=下期杀第四"}}, {5, {"已有", "第五码+1=下期杀第五"}}}},
        {{"第一码+1=下期杀第一", "第二码+1=下期杀第二", "第一码+2=下期杀第一", "第二码+2=下期杀第二"},
         {{1, {"已有", "第一码+1=下期杀第一", "第一码+2=下期杀第一"}},
          {2, {"已有", "第二码+1=下期杀第二", "第二码+2=下期杀第二"}}}},
    };
    for (const Case& c : cases) {
        TempDir caseDir;
        Store book = Store::open(caseDir.path());
        for (int p = 1; p <= 5; ++p)
            insertFormula(book.db(), p, FormulaRecord{0, 1, "L1A", "已有", true, std::nullopt});
        std::string text;
        for (const std::string& line : c.lines)
            text += line + "\n";
        importFormulaText(book.db(), caseDir.path(), text, 1, killFlag);
        for (const auto& [position, expected] : c.expected) {
            std::vector<std::string> listed;
            int idx = 1;
            for (const FormulaRecord& r : loadFormulas(book.db(), position)) {
                EXPECT_EQ(r.idx, idx++) << text << position;
                listed.push_back(r.chinese);
            }
            EXPECT_EQ(listed, expected) << text << position;
        }
    }
}

// The first import starts at position 2, so table 2 keeps both duplicate lines.
TEST_F(FormulaEntry, AFailureInTheMiddleOfARebuildLeavesEveryTableAsBefore) {
    importFormulaText(store.db(), dir.path(), "第二码+1=下期杀第二\n第二码+1=下期杀第二\n", 2, killFlag);
    ASSERT_EQ(rows(2).size(), 2u);
    // The second import starts at position 1, so it must rebuild table 2 on entering it. The hook
    // throws at each named rebuild step in turn.
    for (const char* failing : {"distinct copy", "drop", "recreate", "renumber"}) {
        auto hook = [&](std::string_view step) {
            if (step == failing)
                throw std::runtime_error("power cut");
        };
        EXPECT_THROW(
            importFormulaText(store.db(), dir.path(), "第三码=下期杀第三\n第二码+5=下期杀第二\n", 1, killFlag, hook),
            std::runtime_error)
            << failing;
        // After any failed step, table 2 keeps its two rows and table 3 stays empty though its
        // line came first. No Tmp table is left behind.
        EXPECT_EQ(rows(2).size(), 2u) << failing;
        EXPECT_TRUE(rows(3).empty()) << failing;
        EXPECT_FALSE(store.db().tableExists("Tmp")) << failing;
    }
}

} // namespace
} // namespace kestrel
