#include "cli/command.h"
#include "cli/commands/commands.h"
#include "core/history/history_maintenance.h"
#include "core/store/store.h"

#include <ostream>

namespace kestrel::cli {
namespace {

// Deletions end with the compaction, as in the window.
void report(Context& context, int deleted) {
    context.store().compact();
    context.out << "已删除" << deleted << "期历史号码，现存" << context.store().history().size() << "期\n";
}

} // namespace

void runHistoryDeleteLast(Context& context) {
    const auto args = context.args.finish(0, 1);
    int count = 1;
    if (!args.empty()) {
        const auto n = parseInteger(args[0]);
        if (!n || *n < 1 || *n > 1'000'000)
            throw UsageError("期数必须是正整数");
        count = static_cast<int>(*n);
    }
    report(context, deleteLastDraws(context.store(), count));
}

void runHistoryDeleteAfter(Context& context) {
    const auto args = context.args.finish(1, 1);
    const auto keep = parseInteger(args[0]);
    if (!keep)
        throw UsageError("期号必须是整数");
    report(context, deleteDrawsAfter(context.store(), *keep));
}

} // namespace kestrel::cli
