// Any bytes as a downloaded page through the table-body reader and on into the year page:
// nothing may crash, every text is UTF-8, and no text keeps a space a browser would collapse.
#include "core/online/draw_rows.h"
#include "core/online/page_text.h"
#include "core/text/utf8_text.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

bool hasCollapsibleSpace(std::string_view text) {
    if (text.starts_with(' ') || text.ends_with(' '))
        return true;
    for (std::string_view pair : {"  ", " \t", "\t ", " \n", "\n "})
        if (text.find(pair) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> bodies = kestrel::tableBodyTexts(page);
    for (const std::string& body : bodies) {
        require(kestrel::isValidUtf8(body));
        require(!hasCollapsibleSpace(body));
    }
    kestrel::readYearPage(bodies, 2024);
    return 0;
}
