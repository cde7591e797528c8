#pragma once

#include "cli/command.h"
#include "core/history/draw_input.h"

namespace kestrel::cli {

// The parsed value, or a CommandError carrying the message that says what is wrong.
template <typename T> T orRefuse(const Parsed<T>& parsed) {
    if (!parsed)
        throw CommandError(parsed.error);
    return *parsed;
}

} // namespace kestrel::cli
