/*
 * Computes the attribute columns of a single draw given on the command line and prints them as a
 * CSV header and one row, without opening the database. Optional options supply the previous draw,
 * the period, the date and the period rule.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/draw_csv.h"
#include "cli/refuse.h"
#include "core/history/draw_input.h"

namespace kestrel::cli {
namespace {

// An absent --rule means Manual. Any other text than "manual" or "online" throws UsageError.
PeriodRule parseRule(const std::optional<std::string>& text) {
    if (!text || *text == "manual")
        return PeriodRule::Manual;
    if (*text == "online")
        return PeriodRule::Online;
    throw UsageError("--rule 只能是 manual 或 online");
}

} // namespace

void drawCommand(Context& context) {
    Args& args = context.args;
    // --prev must be followed by exactly kPositionCount values. When --prev is absent the vector
    // is empty and previous stays unset.
    const std::vector<std::string> previousTexts = args.options("--prev", kPositionCount);
    // The default period and date texts go through the same parsers as user input, so orRefuse
    // handles both alike.
    const std::int32_t period = orRefuse(parsePeriod(args.option("--period").value_or("2007001")));
    const DrawDate date = orRefuse(parseDate(args.option("--date").value_or("2007-01-01")));
    const PeriodRule rule = parseRule(args.option("--rule"));
    // Exactly kPositionCount positionals are required: the five numbers of the draw.
    const std::vector<std::string> numberTexts = args.finish(kPositionCount, kPositionCount);

    const DrawNumbers numbers = orRefuse(parseDrawNumbers(numberTexts));
    std::optional<DrawNumbers> previous;
    if (!previousTexts.empty())
        previous = orRefuse(parseDrawNumbers(previousTexts));

    const DrawRecord record = buildDrawRecord(numbers, previous, period, rule, date);
    CsvWriter csv(context.out);
    writeDrawCsvHeader(csv);
    writeDrawCsvRow(csv, record);
}

} // namespace kestrel::cli
