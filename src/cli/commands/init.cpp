/*
 * Opens the data directory's database, creating it when missing, and prints its path with whether
 * it existed before.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

void initCommand(Context& context) {
    context.args.finish(0, 0);
    // Existence is checked before workbench() because that first call creates the database;
    // checked afterward, it would always report that the database existed.
    const bool existed = std::filesystem::exists(context.dataDir / kDatabaseFileName);
    const Store* store = context.workbench().store();
    context.out << (existed ? "数据库已存在：" : "已创建数据库：") << store->databasePath().string() << '\n';
}

} // namespace kestrel::cli
