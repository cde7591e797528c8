/*
 * Stores one draw typed as period, date and numbers, and prints the stored record's period.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/refuse.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

void historyAddCommand(Context& context) {
    // Exactly 2 + kPositionCount positionals: args[0] is the period, args[1] the date, the rest
    // the numbers. All are passed as text, and storeDraw parses them.
    const std::vector<std::string> args = context.args.finish(2 + kPositionCount, 2 + kPositionCount);
    const std::vector<std::string> numbers(args.begin() + 2, args.end());
    const DrawRecord record = orRefuse(context.workbench().draws().storeDraw(args[0], args[1], numbers));
    context.out << "已添加第" << record.period << "期开奖号码\n";
}

} // namespace kestrel::cli
