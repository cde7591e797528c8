/*
 * Reads the shared search options from the arguments without needing a workbench, and later
 * combines them with the workbench's stored search parameters into a SearchSpec.
 */
#include "cli/search_args.h"

#include "cli/command.h"
#include "core/text/number_text.h"
#include "core/workbench/workbench.h"

#include <limits>
#include <random>

namespace kestrel::cli {

Category categoryOptions(Args& args) {
    const int position = positionOption(args, true);
    const bool kill = args.flag("--kill");
    const bool keep = args.flag("--keep");
    // Equal flags mean both or neither was given; the message is chosen by which.
    if (kill == keep)
        throw UsageError(kill ? "--kill 和 --keep 只能选一个" : "缺少 --kill 或 --keep");
    return {position, kill};
}

ShapeOptions shapeOptions(Args& args) {
    ShapeOptions shape;
    // 0 is the default for an absent --operands and leaves the stored count to searchSpec.
    if (const int operands = args.intOption("--operands", 0, kMinOperandCount, kMaxOperandCount); operands > 0)
        shape.operands = operands;
    const std::optional<std::string> constant = args.option("--constant");
    const bool random = args.flag("--random-constant");
    if (constant && random)
        throw UsageError("--constant 和 --random-constant 只能选一个");
    // --random-constant clears the default fixed constant of 0.
    if (random)
        shape.fixedConstant.reset();
    if (constant) {
        // The window takes such a field as 0; a command line says what is wrong instead.
        const std::optional<double> value = parseLimit(*constant);
        // The range check is on the parsed value; the stored constant comes from fixedConstantOf
        // on the text itself.
        if (!value || *value < -32768.5 || *value > 32767.5)
            throw UsageError("--constant 必须是 -32768 到 32767 之间的数");
        shape.fixedConstant = fixedConstantOf(*constant);
    }
    return shape;
}

std::uint64_t seedOption(Args& args) {
    const std::optional<std::string> text = args.option("--seed");
    if (!text)
        return (std::uint64_t{std::random_device()()} << 32) | std::random_device()();
    const std::optional<long long> seed = parseInteger(*text);
    if (!seed || *seed < 0)
        throw UsageError("--seed 必须是非负整数");
    return static_cast<std::uint64_t>(*seed);
}

int threadsOption(Args& args) {
    // Absent gives 0; given values run from 1 to 256.
    return args.intOption("--threads", 0, 1, 256);
}

SearchOptions searchOptions(Args& args) {
    SearchOptions options;
    options.category = categoryOptions(args);
    options.shape = shapeOptions(args);
    options.seed = seedOption(args);
    options.threads = threadsOption(args);
    return options;
}

SearchSpec searchSpec(const SearchOptions& options, Workbench& workbench) {
    const auto [position, kill] = options.category;
    const SearchParameters parameters = workbench.search().searchParameters();
    SearchSpec spec;
    spec.category = options.category;
    // A given operand count wins over the stored one; the constant always comes from the options.
    spec.shape = {options.shape.operands.value_or(parameters.operandCount(position)), options.shape.fixedConstant};
    // Bounds come from the stored parameters for this position and kill or keep; search replaces
    // them when --bounds is given.
    spec.bounds = parameters.bounds(position, kill);
    spec.statistics = workbench.search().searchStatistics();
    spec.seed = options.seed;
    return spec;
}

} // namespace kestrel::cli
