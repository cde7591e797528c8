#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {

void historyNextCommand(Context& context) {
    context.args.finish(0, 0);
    // With no stored draw the fields keep their initial text.
    const PeriodProposal p = context.workbench().draws().nextPeriod().value_or(PeriodProposal{kFirstPeriod, kFirstPeriod});
    CsvWriter csv(context.out);
    csv.row({"next", "last"});
    csv.field(p.next).field(p.last).endRow();
}

} // namespace kestrel::cli
