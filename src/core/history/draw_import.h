#pragma once
// Importing a draw text file into the store: read, checked and stored line by line inside one
// transaction, so that a file of any size costs one line in memory beside the history itself.

#include "core/history/draw_input.h"

#include <filesystem>

namespace kestrel {

class Store;

// Appends the draws of file (see parseDrawLine) after the stored ones with the manual period
// rule, each draw's previous being the latest draw stored by then. All are stored or none: the
// first bad line, or a period repeated in the file or stored already, refuses the file with a
// message naming the line. Returns the number stored. Throws std::runtime_error when the file
// cannot be read (nothing stored), DatabaseError when the database fails (nothing stored).
Parsed<int> importDrawFile(Store& store, const std::filesystem::path& file);

} // namespace kestrel
