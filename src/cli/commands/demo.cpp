/*
 * Fills an empty data directory with random demo draws and sample formulas. It then prints how
 * many draws were made, their first and last period, the number of formulas, and a warning that
 * the data is not real.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/date_option.h"
#include "cli/refuse.h"
#include "core/history/demo_history.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

// --periods is 1..20000 (default 600), so at least one draw exists for front() and back(). --seed
// is 0..2,000,000,000, which fits unsigned after the cast. The draws are generated up to the day
// before --today.
void demoCommand(Context& context) {
    const int periods = context.args.intOption("--periods", 600, 1, 20000);
    const int seed = context.args.intOption("--seed", 20070101, 0, 2'000'000'000);
    const DrawDate now = dateOption(context.args, "--today");
    context.args.finish(0, 0);

    // A data directory that holds anything already is refused with the workbench's message.
    const DemoSummary demo = context.workbench().book().createDemo(periods, static_cast<unsigned>(seed), dayBefore(now));
    const std::vector<DrawRecord>& draws = demo.draws;
    context.out << "已生成" << draws.size() << "期随机演示开奖号码（" << draws.front().period << "–"
                << draws.back().period << "）和" << demo.formulas << "条示例公式。\n"
                << "注意：这些是随机生成的演示数据，不是真实的开奖结果。\n";
}

} // namespace kestrel::cli
