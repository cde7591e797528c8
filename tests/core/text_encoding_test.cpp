/*
 * Tests decodeTextLines and decodeText, which decode each line on its own as UTF-8 or GB18030 and
 * drop a leading byte-order mark. Bytes that fit neither encoding become U+FFFD, and
 * decodeTextLines marks such a line unreadable. Lines may end in CRLF or LF, and decodeText joins
 * them again with LF only.
 */
#include "core/text/text_encoding.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(TextEncoding, EachLineIsReadInItsOwnEncoding) {
    const std::string bytes = "\xEF\xBB\xBF"
                              "[第三生]L1A+L2A\r\n"            // UTF-8 after the byte-order mark
                              "\xB5\xDA\xD2\xBB\xC2\xEB\n"     // 第一码 in GB18030
                              "\xFF\n"                         // neither
                              "L1A \xB5\n"                     // a GB18030 character cut short
                              "\xE7\xAC\xAC\xE4\xBA\x8C\xFF\n" // UTF-8 with a stray byte
                              "\n"
                              "第二码";
    // The blank line counts as readable, the carriage return is dropped, and the final line
    // without a line end still forms its own line.
    const std::vector<TextLine> expected = {
        {"[第三生]L1A+L2A", true}, {"第一码", true}, {"\uFFFD", false}, {"L1A \uFFFD", false},
        {"第二\uFFFD", false},     {"", true},       {"第二码", true},
    };
    const std::vector<TextLine> lines = decodeTextLines(bytes);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
        EXPECT_EQ(lines[i].readable, expected[i].readable) << i;
    }
}

TEST(TextEncoding, AWholeTextHasItsLinesReadAndEndedByLineFeeds) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // CRLF becomes LF, a trailing line end is kept, an unreadable byte becomes U+FFFD, and empty
    // input gives empty text.
    const Case cases[] = {
        {"<td>\xBF\xAA\xBD\xB1</td>\r\n<td>\xC6\xDA\xBA\xC5</td>\r\n", "<td>开奖</td>\n<td>期号</td>\n"},
        {"\xEF\xBB\xBF开奖\n\xC6\xDA\xBA\xC5", "开奖\n期号"},
        {"\xFF\n\n", "\uFFFD\n\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeText(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace kestrel
