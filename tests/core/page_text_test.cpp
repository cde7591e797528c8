/*
 * Tests tableBodyTexts, which takes an HTML page and returns the text of each table body in
 * document order, laid out as a browser renders it. The first test runs table-driven pages through
 * it. The second builds pages exactly at and one past kMaxPageTags and kMaxTableNesting, and
 * expects an empty list once either limit is crossed.
 */
#include "core/online/page_text.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using Texts = std::vector<std::string>;

// Concatenates text count times, so a count of 0 gives an empty string; the tests use it to build
// flat or nested pages of an exact size.
std::string repeated(std::string_view text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// Each case lists the expected bodies in document order. The first case shows that whitespace runs
// collapse to one space, cells join by tabs, rows join by line feeds, inline tags add nothing, and
// &nbsp; survives as U+00A0.
TEST(PageText, TheTextOfEveryTableBodyAsABrowserShowsIt) {
    struct Case {
        const char* what;
        std::string html;
        Texts bodies;
    };
    const Case cases[] = {
        {"cells by tabs, rows by line feeds; the head row, head and scripts are no part of it",
         "<html><head><title>开奖公告</title><style>td{color:red}</style></head><body>"
         "<script>document.write('<table><tbody><tr><td>x</td></tr></tbody></table>');</script>"
         "<div>开奖历史</div><table>\n"
         "<thead><tr><th>开奖日期</th><th>期号</th><th>开奖号码</th></tr></thead>\n"
         "<tbody>\n"
         "  <tr><td> 2024-03-05 </td><td><b>2024061</b></td><td><span class=\"ball\">03</span>&nbsp;</td></tr>\n"
         "  <tr>\n    <td>2024-03-06</td>\n    <td>2024<i>062</i></td>\n    <td>开  \n 奖 <br> 号</td>\n  </tr>\n"
         "</tbody></table></body></html>",
         {"2024-03-05\t2024061\t03\u00A0\n2024-03-06\t2024062\t开 奖\n号"}},
        {"a table without a tbody tag gets one, as in a browser; a head alone is no body",
         "<table><thead><tr><td>期号</td></tr></thead></table><table><tr><td>1</td><td>2</td></tr></table>",
         {"1\t2"}},
        {"a page without tables", "<p>暂无数据</p>", {}},
        {"a nested table is listed after the one it is in, and its text is part of that one's",
         "<table><tbody><tr><td>外</td><td><table><tbody><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr>"
         "</tbody></table></td></tr><tr><td>末</td></tr></tbody></table>",
         {"外\t\n1\t2\n3\n\n末", "1\t2\n3"}},
        {"a body followed by more rows of its table ends with their line feed",
         "<table><tbody><tr><td>a</td></tr></tbody><tbody><tr><td>b</td></tr></tbody></table>",
         {"a\n", "b"}},
        {"paragraphs, blocks, comments and hidden or unrendered elements",
         "<table><tr><td>a<!-- 注释 --><span hidden>x</span><noscript>y</noscript><select><option>z</select></td>"
         "<td><p>p1</p><p>p2</p><div> d </div></td></tr></table>",
         {"a\t\n\np1\n\np2\n\nd"}},
        {"a GB18030 page",
         "<table><tr><td>\xBF\xAA\xBD\xB1</td><td>\xC6\xDA\xBA\xC5</td></tr></table>",
         {"开奖\t期号"}},
    };
    // The case's description is streamed into a failure, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(tableBodyTexts(c.html), c.bodies) << c.what;
}

TEST(PageText, PagesTooDeepOrTooLargeToTakeApartGiveNoBodies) {
    const std::string table = "<table><tr><td>1</td></tr></table>";
    const std::size_t tableTags = 3; // <table>, <tr>, <td>: end tags do not count
    // Each "<i></i>" adds one counted tag, so flatTags plus the table's three start tags give
    // exactly kMaxPageTags.
    const std::string flatTags = repeated("<i></i>", kMaxPageTags - tableTags);
    EXPECT_EQ(tableBodyTexts(flatTags + table), Texts{"1"}) << "tags at the limit";
    // One more "<i></i>" makes kMaxPageTags + 1 tags, and the whole page then yields no bodies,
    // not a shortened list.
    EXPECT_EQ(tableBodyTexts("<i></i>" + flatTags + table), Texts{}) << "one tag more";

    // nested(d) puts d tables each inside the single cell of the one before. For example,
    // nested(2) is two wrapped tables around "x". Each table gets its implied tbody, so d bodies
    // come back.
    const auto nested = [](int depth) {
        return repeated("<table><tr><td>", static_cast<std::size_t>(depth)) + "x" +
               repeated("</td></tr></table>", static_cast<std::size_t>(depth));
    };
    // At exactly kMaxTableNesting levels every table is still listed, one body per level.
    EXPECT_EQ(tableBodyTexts(nested(kMaxTableNesting)).size(), static_cast<std::size_t>(kMaxTableNesting));
    EXPECT_EQ(tableBodyTexts(nested(kMaxTableNesting + 1)), Texts{});
}

} // namespace
} // namespace kestrel
