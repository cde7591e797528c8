#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/refuse.h"
#include "core/history/history_text.h"
#include "core/store/store.h"
#include "core/text/text_file.h"

#include <ostream>

namespace kestrel::cli {

void runHistoryImport(Context& context) {
    const std::string file = context.args.finish(1, 1).front();
    std::string text;
    try {
        text = readFileBytes(file);
    } catch (const std::runtime_error& e) {
        throw CommandError(e.what());
    }
    const DrawLines parsed = parseDrawLines(text);
    if (parsed.badLine != 0)
        throw CommandError(file + " " + parsed.error + "，没有导入任何号码");
    Store& store = context.store();
    const auto records = orRefuse(buildImportedDraws(store.history(), parsed.lines));
    store.appendDraws(records);
    context.out << "已导入" << records.size() << "期开奖号码，现存" << store.history().size() << "期\n";
}

} // namespace kestrel::cli
