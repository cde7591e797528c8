#pragma once
// The options the search verbs share: the category, the shape of a candidate, the seed and the
// number of threads.

#include "cli/args.h"
#include "core/search/formula_search.h"

#include <cstdint>
#include <optional>

namespace kestrel {
class Workbench;
}

namespace kestrel::cli {

// --position P and one of --kill / --keep, both required.
Category categoryOptions(Args& args);

// [--operands N] [--constant C | --random-constant]: the operand count (nothing: the stored one)
// and the constant (fixed 0 when neither is given).
struct ShapeOptions {
    std::optional<int> operands;
    std::optional<int> fixedConstant = 0;
};
ShapeOptions shapeOptions(Args& args);

// [--seed S]: a fresh random seed when absent.
std::uint64_t seedOption(Args& args);

// [--threads T]: 0 (one per core) when absent.
int threadsOption(Args& args);

// Everything above, read before the workbench is made.
struct SearchOptions {
    Category category;
    ShapeOptions shape;
    std::uint64_t seed = 0;
    int threads = 0;
};
SearchOptions searchOptions(Args& args);

// The search of those options with the stored parameters of its category: its bounds, and its
// operand count unless one was given; the statistics as the workbench's settings say.
SearchSpec searchSpec(const SearchOptions& options, Workbench& workbench);

} // namespace kestrel::cli
