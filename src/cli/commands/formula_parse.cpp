// formula parse: how a formula line is taken apart, translated and checked.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "core/formula/notation.h"

namespace kestrel::cli {

void formulaParseCommand(Context& context) {
    const bool import = context.args.flag("--import");
    const std::string line = context.args.finish(1, 1).front();
    const auto parts = splitFormulaLine(line, import ? LineSource::Import : LineSource::TypedEntry);
    if (!parts)
        throw CommandError(kUnreadableFormulaMessage);
    const std::string code = translateExpression(parts->expression);
    CsvWriter csv(context.out);
    csv.row({"gongshi", "kill", "ordinal", "valid"});
    // A bracket without 杀 or 生 has no sense of its own: it takes the current one, which starts as
    // kill.
    csv.field(code).field(parts->kill.value_or(true)).field(parts->ordinal).field(passesCharacterCheck(code));
    csv.endRow();
}

} // namespace kestrel::cli
