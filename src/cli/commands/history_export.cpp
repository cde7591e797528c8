/*
 * Writes the stored history to standard output as text or CSV, or with --file writes a text file
 * into the data directory and prints its path.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/draw_csv.h"
#include "core/export/history_text.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

void historyExportCommand(Context& context) {
    const std::string format = context.args.option("--format").value_or("text");
    const bool toFile = context.args.flag("--file");
    context.args.finish(0, 0);
    // These checks run after finish(), so an unknown option is reported before a bad --format.
    if (format != "text" && format != "csv")
        throw UsageError("--format 只能是 text 或 csv");
    if (toFile && format != "text")
        throw UsageError("--file 只用于 text 格式");

    Workbench& workbench = context.workbench();
    const auto& history = workbench.history();
    // --file takes the text branch through the workbench's exporter; csv together with --file was
    // refused above.
    if (toFile) {
        context.out << workbench.exports().historyText().string() << '\n';
    } else if (format == "text") {
        context.out << historyText(history);
    } else {
        CsvWriter csv(context.out);
        writeDrawCsvHeader(csv);
        // Uses the same header and row writers as the draw verb, so both print the same columns.
        for (const DrawRecord& r : history)
            writeDrawCsvRow(csv, r);
    }
}

} // namespace kestrel::cli
