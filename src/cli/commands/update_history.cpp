/*
 * Fetches draw history year by year through the workbench's online history update, reporting each
 * page request on the error stream and blocking in the Qt event loop until the finished event
 * delivers the outcome.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/date_option.h"
#include "cli/network.h"
#include "core/store/web_address.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

void updateHistoryCommand(Context& context) {
    HistoryUpdateRequest request;
    if (const auto url = context.args.option("--url")) {
        const auto base = resultsPageBase(*url);
        // An address that yields no base, or an empty one, is refused as bad arguments.
        if (!base || base->empty())
            throw UsageError("--url 需要以 http:// 或 https:// 开头的网址");
        request.baseUrl = *base;
    }
    // 0 is the default and leaves the request's own year count; given values run from 2 to 10.
    if (const int years = context.args.intOption("--years", 0, 2, 10))
        request.years = years;
    // --now fixes the current year so that a run can be repeated; without it the clock's year is
    // used.
    request.currentYear = dateOption(context.args, "--now").year;
    context.args.finish(0, 0);

    Workbench& workbench = context.workbench();
    Network network;
    std::optional<HistoryUpdateOutcome> outcome;
    HistoryUpdateEvents events;
    // lastYear lets a second request for the same year be reported as a re-read.
    int lastYear = 0;
    events.pageRequested = [&](int year) {
        // A page without a table is asked for again.
        context.err << (year == lastYear ? "再次读取" : "正在读取") << year << "年的开奖数据……\n";
        lastYear = year;
    };
    events.finished = [&](const HistoryUpdateOutcome& o) { outcome = o; };
    workbench.online().startHistoryUpdate(network.fetcher(), request, std::move(events));
    network.waitUntil([&] { return outcome.has_value(); });
    // An incomplete update is a CommandError, exit code 1.
    if (!outcome->complete)
        throw CommandError(outcome->message);
    context.out << outcome->message << '\n';
}

} // namespace kestrel::cli
