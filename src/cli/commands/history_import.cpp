/*
 * Imports draws from a text file, then prints how many were stored and how many exist now.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/refuse.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

void historyImportCommand(Context& context) {
    const std::string file = context.args.finish(1, 1).front();
    Workbench& workbench = context.workbench();
    const int stored = orRefuse(workbench.draws().importDraws(file));
    // The size is read after the import, so it includes both old and new draws.
    context.out << "已导入" << stored << "期开奖号码，现存" << workbench.history().size() << "期\n";
}

} // namespace kestrel::cli
