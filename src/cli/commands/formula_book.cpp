// The formula-book verbs: add, import, list, export, delete, clear.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/refuse.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <ostream>

namespace kestrel::cli {
namespace {

// Returns an empty field when the formula has no saved score; otherwise the rate formatted by
// fixedRate.
std::string rateField(const std::optional<FormulaScore>& score) {
    return score ? fixedRate(score->rate) : std::string();
}

// Takes a pointer to an int member of FormulaScore, so one function serves all four run columns.
// It returns an empty field when there is no score.
std::string optionalField(const std::optional<FormulaScore>& score, int FormulaScore::*field) {
    return score ? std::to_string((*score).*field) : std::string();
}

} // namespace

void formulaAddCommand(Context& context) {
    Args& args = context.args;
    const int position = positionOption(args, true);
    // Both flags are taken before the check; giving both throws UsageError.
    const bool keep = args.flag("--keep");
    const bool kill = args.flag("--kill");
    if (keep && kill)
        throw UsageError("--kill 和 --keep 只能选一个");
    // Exactly one positional is expected: the formula line. A line that starts with "--" has to
    // come after "--".
    const std::string line = args.finish(1, 1).front();
    Workbench& workbench = context.workbench();
    workbench.setPosition(position);
    // Kill is the default when neither flag is given. --kill only matters through its exclusion
    // with --keep.
    workbench.setKillFlag(!keep);
    const TypedEntryResult result = workbench.book().addTypedFormula(line);
    // A refusal becomes CommandError with its title and message joined by a full-width colon. On
    // success, the stored formula's idx is printed.
    if (result.refusal)
        throw CommandError(result.refusal->title + "：" + result.refusal->message);
    context.out << "已添加公式到" << positionOrdinal(position) << "类，序号" << *result.stored->idx << '\n';
}

void formulaImportCommand(Context& context) {
    // Without --position, formulas are imported into category 1.
    const int position = std::max(1, positionOption(context.args, false));
    const std::string file = context.args.finish(1, 1).front();
    Workbench& workbench = context.workbench();
    workbench.setPosition(position);
    const ImportReport report = workbench.book().importFormulaFile(file);
    // Prints the stored and unrecognised counts; the path of the file of rejected lines is printed
    // only when some were rejected.
    context.out << "已导入" << report.stored << "条公式，无法识别" << report.rejected.size() << "条\n";
    if (!report.rejected.empty())
        context.out << "无法识别的公式：" << report.rejectedFile.string() << '\n';
}

void formulaListCommand(Context& context) {
    const int position = positionOption(context.args, true);
    context.args.finish(0, 0);
    CsvWriter csv(context.out);
    csv.row({"idx", "kill", "gongshi", "gongshiCN", "sglGsRate", "intGsErrCon", "intGsTrueCon", "intGsErrLst",
             "intGsTrueLst"});
    Workbench& workbench = context.workbench();
    workbench.setPosition(position);
    for (const FormulaRecord& f : workbench.list().formulas()) {
        csv.field(f.idx ? std::to_string(*f.idx) : std::string()).field(f.kill).field(f.code).field(f.chinese);
        csv.field(rateField(f.score));
        // The member order matches the header: longestWrong is intGsErrCon, longestRight is
        // intGsTrueCon, lastWrong is intGsErrLst, lastRight is intGsTrueLst.
        for (int FormulaScore::*field : {&FormulaScore::longestWrong, &FormulaScore::longestRight,
                                         &FormulaScore::lastWrong, &FormulaScore::lastRight})
            csv.field(optionalField(f.score, field));
        csv.endRow();
    }
}

void formulaExportCommand(Context& context) {
    const int position = positionOption(context.args, false);
    context.args.finish(0, 0);
    // An absent --position (0) becomes nullopt, which exports every category.
    const std::optional<int> category = position != 0 ? std::optional<int>(position) : std::nullopt;
    context.out << context.workbench().exports().categories(category).string() << '\n';
}

void formulaDeleteCommand(Context& context) {
    const auto [position, idx] = formulaOption(context.args);
    context.args.finish(0, 0);
    const DeletionOutcome outcome = context.workbench().book().deleteFormula(position, idx);
    // A count of zero means no formula matched that position and idx, so the verb fails instead of
    // printing success.
    if (outcome.deleted == 0)
        throw noSuchFormula(position, idx);
    context.out << "已删除" << positionOrdinal(position) << "类第" << idx << "条公式\n";
    // The outcome goes to the error stream only after the success message has been written to
    // standard output.
    warnOfCompaction(context.err, outcome);
}

void formulaClearCommand(Context& context) {
    context.args.finish(0, 0);
    // Clears all categories; this verb takes no --position.
    const DeletionOutcome outcome = context.workbench().book().clearAllFormulas();
    context.out << "已清空所有类别的公式\n";
    warnOfCompaction(context.err, outcome);
}

} // namespace kestrel::cli
