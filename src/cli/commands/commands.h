#pragma once
// One function per verb; each lives in the file named after it.

namespace kestrel::cli {

struct Context;

void runInit(Context& context);
void runDraw(Context& context);

} // namespace kestrel::cli
