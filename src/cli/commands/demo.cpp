#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/refuse.h"
#include "core/formula/formula_table.h"
#include "core/formula/sample_formulas.h"
#include "core/history/demo_history.h"
#include "core/store/schema.h"
#include "core/store/store.h"

#include <chrono>
#include <ostream>

namespace kestrel::cli {
namespace {

DrawDate today() {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

bool bookIsEmpty(Store& store) {
    for (int p = 1; p <= kPositionCount; ++p) {
        Statement s = store.db().prepare("SELECT count(*) FROM " + formulaTableName(p));
        if (s.step() && s.int64(0) > 0)
            return false;
    }
    return true;
}

} // namespace

void runDemo(Context& context) {
    const int periods = context.args.intOption("--periods", 600, 1, 20000);
    const int seed = context.args.intOption("--seed", 20070101, 0, 2'000'000'000);
    const auto todayText = context.args.option("--today");
    context.args.finish(0, 0);
    const DrawDate now = todayText ? orRefuse(parseDate(*todayText)) : today();

    Store& store = context.store();
    if (!store.history().empty() || !bookIsEmpty(store))
        throw CommandError("数据库中已有开奖号码或公式，演示数据只能放进空的数据目录");

    const std::vector<DrawRecord> draws = buildDemoHistory(periods, static_cast<unsigned>(seed), dayBefore(now));
    int formulas = 0;
    {
        Transaction tx(store.db());
        for (int p = 1; p <= kPositionCount; ++p)
            for (const FormulaRecord& f : sampleFormulas(p)) {
                insertFormula(store.db(), p, f);
                ++formulas;
            }
        tx.commit();
    }
    store.appendDraws(draws);
    store.refreshFormulaCount();
    context.out << "已生成" << draws.size() << "期随机演示开奖号码（" << draws.front().period << "–"
                << draws.back().period << "）和" << formulas << "条示例公式。\n"
                << "注意：这些是随机生成的演示数据，不是真实的开奖结果。\n";
}

} // namespace kestrel::cli
