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

} // namespace
} // namespace kestrel
