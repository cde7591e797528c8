// optimise: bounds for one category proposed from sampled candidates, saved when asked.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/search_args.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {
namespace {

constexpr int kMostSamples = 10'000'000;

int samplesOption(Args& args) {
    const std::optional<std::string> text = args.option("--samples");
    if (!text)
        throw UsageError("缺少 --samples");
    const std::optional<long long> samples = parseInteger(*text);
    if (!samples || *samples < 1 || *samples > kMostSamples)
        throw UsageError("--samples 必须是 1 到 " + std::to_string(kMostSamples) + " 之间的整数");
    return static_cast<int>(*samples);
}

} // namespace

void optimiseCommand(Context& context) {
    Args& args = context.args;
    const SearchOptions options = searchOptions(args);
    const int samples = samplesOption(args);
    const bool save = args.flag("--save");
    args.finish(0, 0);

    context.threads = options.threads;
    Workbench& workbench = context.workbench();
    const SearchSpec spec = searchSpec(options, workbench);
    // Without a window to score the samples in, the proposal would be zeros: nothing is saved.
    if (const std::optional<std::string> refusal = workbench.search().optimisationRefusal(spec.holdout))
        throw UsageError(*refusal);
    const SearchBounds bounds = workbench.search().sampleNow(spec, samples).applyTo(spec.bounds);
    if (save) {
        SearchParameters parameters = workbench.search().searchParameters();
        parameters.saveBounds(spec.category.position, spec.category.kill, bounds);
        parameters.saveOperandCount(spec.category.position, spec.shape.operandCount);
    }

    CsvWriter csv(context.out);
    csv.row({"rate_low", "rate_high", "max_wrong_low", "max_wrong_high", "max_right_low", "max_right_high",
             "last_wrong_low", "last_wrong_high", "last_right_low", "last_right_high"});
    csv.field(fixedRate(bounds[0])).field(fixedRate(bounds[1]));
    for (std::size_t i = 2; i < bounds.size(); ++i)
        csv.field(boundText(bounds[i])); // a run bound as a whole number when it is one
    csv.endRow();
}

} // namespace kestrel::cli
