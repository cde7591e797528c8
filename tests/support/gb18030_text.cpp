/*
 * Converts UTF-8 text to GB18030 with one iconv call. The output buffer is twice the input's size
 * plus eight bytes, and its unused tail is cut off afterwards.
 */
#include "gb18030_text.h"

#include <iconv.h>

namespace kestrel::test {

std::string toGb18030(const std::string& utf8) {
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    std::string out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* o = out.data();
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace kestrel::test
