#pragma once

#include <string>

namespace kestrel::test {

// UTF-8 text in the GB18030 code page, as the players' Chinese tools write their files.
std::string toGb18030(const std::string& utf8);

} // namespace kestrel::test
