/*
 * Runs the online formula update from the command line: it starts the update on the workbench with
 * a Network fetcher and an optional --url, then drives the Qt event loop until the completion
 * callback stores the outcome, and fails with a CommandError when an update is already running or
 * the formulas were not replaced.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/network.h"
#include "core/workbench/workbench.h"

#include <optional>
#include <ostream>

namespace kestrel::cli {

void updateFormulasCommand(Context& context) {
    const std::optional<std::string> url = context.args.option("--url");
    context.args.finish(0, 0);
    Workbench& workbench = context.workbench();
    Network network;
    std::optional<FormulaUpdateOutcome> outcome;
    if (!workbench.online().startFormulaUpdate(
            network.fetcher(), [&outcome](const FormulaUpdateOutcome& ended) { outcome = ended; }, url))
        throw CommandError("公式在线更新已在进行");
    network.waitUntil([&outcome] { return outcome.has_value(); });
    // The detail, when present, is appended in full-width parentheses after the message.
    if (!outcome->replaced)
        throw CommandError(outcome->message + (outcome->detail.empty() ? "" : "（" + outcome->detail + "）"));
    context.out << outcome->message << '\n';
}

} // namespace kestrel::cli
