// past: the history list of one position, every formula of its table counted.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "core/analysis/history_list.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {

// For one required position, prints a CSV row per history-list row. The list's own text fills the
// columns from PeriodColumn up to FirstOrderColumn, then the ranking's numbers fill one last
// field.
void pastCommand(Context& context) {
    Args& args = context.args;
    const int position = positionOption(args, true);
    args.finish(0, 0);

    Workbench& workbench = context.workbench();
    workbench.setPosition(position);
    const HistoryList list(*workbench.calculation().pastPeriodsNow(), position);

    CsvWriter csv(context.out);
    csv.row({"strQQH", "drawn", "rank", "err", "classes", "class", "class_count", "order"});
    for (std::size_t row = 0; row < list.rows().size(); ++row) {
        // The header names before "order" must line up one-to-one with these columns; adding a
        // list column means adding a header name.
        for (int column = HistoryList::PeriodColumn; column < HistoryList::FirstOrderColumn; ++column)
            csv.field(list.text(row, column));
        std::string order;
        // The numbers are joined by single spaces in ranking order: a ranking of 3, 11, 7 gives "3
        // 11 7".
        for (const RankedTally& entry : list.rows()[row].ranking)
            order += (order.empty() ? "" : " ") + std::to_string(entry.number);
        csv.field(order).endRow();
    }
}

} // namespace kestrel::cli
