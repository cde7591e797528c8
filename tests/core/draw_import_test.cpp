/*
 * Tests importing a text file of draws into a Store. Each test writes its text to draws.txt in a
 * temporary directory and calls importDrawFile on a store opened in that same directory. The first
 * test checks three things: each imported draw is built against the draw just before it, whether
 * that draw was stored earlier or came earlier in the file; the year falls back to the period when
 * no date is given; and the history in memory and in the database agree in period order. The
 * second test checks that a malformed line, a period repeated in the file or a period already
 * stored refuses the whole file, with a message naming the line, and leaves both memory and
 * database untouched.
 */
#include "core/history/draw_import.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::HistoryBuilder;
using test::TempDir;

// Reduces a history to its periods, so two histories can be compared by membership and order
// alone.
std::vector<std::int32_t> periods(const std::vector<DrawRecord>& history) {
    std::vector<std::int32_t> out;
    for (const DrawRecord& r : history)
        out.push_back(r.period);
    return out;
}

class DrawImport : public ::testing::Test {
protected:
    Parsed<int> import(const std::string& text) {
        // Binary mode writes the "\r\n" endings of a case unchanged, with no stream translation.
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // import reads the file. Every call overwrites the same file.
        std::ofstream(dir / "draws.txt", std::ios::binary) << text;
        return importDrawFile(store, dir / "draws.txt");
    }
    TempDir dir;
    // Declared after dir because members are built in declaration order, and the store must open
    // inside the directory dir has already created.
    Store store = Store::open(dir.path());
};

TEST_F(DrawImport, DrawsChainTheLatestDrawStoredBeforeThem) {
    const auto first = import("2016001 1 2 3 4 5\n2016002 2016-01-02 3 4 5 6 7\n");
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(*first, 2);
    const auto& records = store.history();
    EXPECT_EQ(records[0].value(5, 'O'), 2016); // year from the period when no date is given
    EXPECT_EQ(records[0].value(4, 'O'), 0);
    EXPECT_EQ(records[1].value(5, 'N'), 3); // 3, 4, 5 were in the draw before
    EXPECT_EQ(records[1].value(3, 'O'), 2);

    // Out of order: 2016003 follows 2016004 in the file, so 2016004 is its previous draw.
    const auto second = import("2016004 8 9 10 11 12\n2016003 8 9 1 2 3\n");
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(periods(store.history()), (std::vector<std::int32_t>{2016001, 2016002, 2016003, 2016004}));
    // Two, because 8 and 9 are shared with 2016004, the draw before it in the file, even though
    // the store sorts 2016003 ahead of 2016004.
    EXPECT_EQ(store.history()[2].value(5, 'N'), 2);
    // loadHistory reads the database afresh, so this checks that the stored rows hold the same
    // periods in the same order as the history in memory.
    EXPECT_EQ(periods(loadHistory(store.db())), periods(store.history()));
}

TEST_F(DrawImport, ARefusalNamesTheLineAndStoresNothing) {
    // Stored draws from 2007001 onward give the refusals something to clash with; the third case
    // relies on 2007002 being among them.
    HistoryBuilder(2007001).addRandom(3, 7).storeInto(store);
    const std::vector<DrawRecord> before = store.history();
    const std::string file = (dir / "draws.txt").string();
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"2007004 1 2 3 4 5\n\n2007005 1 2 3 4\n", "第3行有误：每行应为“期号 [日期] 5个开奖号码”"},
        {"2007004 1 2 3 4 5\n2007005 1 2 3 4 6\n\n2007004 6 7 8 9 10\n",
         "第4行：期号 2007004 在文件中重复（第1行已有）"},
        {"2007004 1 2 3 4 5\r\n2007002 6 7 8 9 10\r\n", "第2行：期号 2007002 已经存在，不能重复添加"},
    };
    for (const Case& c : cases) {
        const auto result = import(c.text);
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(result.error, file + " " + c.message + "，没有导入任何号码");
        EXPECT_EQ(periods(store.history()), periods(before)) << c.text;
        EXPECT_EQ(periods(loadHistory(store.db())), periods(before)) << c.text;
    }
}

} // namespace
} // namespace kestrel
