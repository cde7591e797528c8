/*
 * Fills a store for benchmarks: first a history from seed 11, then seeded column-sum formulas for
 * each position, all inserted in one transaction. The workbench struct opens a fresh temporary
 * directory, fills its store and then rereads the list.
 */
#include "support/random_book.h"

#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "support/random_formula.h"

namespace kestrel::test {

void storeRandomBook(Store& store, int draws, int formulas, int positions) {
    HistoryBuilder(2007001).addRandom(draws, 11).storeInto(store);
    RandomFormulaGenerator generator(5);
    Transaction adding(store.db());
    for (int p = 1; p <= positions; ++p)
        for (int k = 1; k <= formulas; ++k) {
            // The term count is 1 + k % 4, so k = 1..4 gives 2, 3, 4 and 1 terms.
            const std::string code = generator.columnSum(1 + k % 4).text;
            // The same code fills both text fields. The flag is false when k is a multiple of 3,
            // so two formulas in three have it set.
            insertFormula(store.db(), p, {0, k, code, code, k % 3 != 0, std::nullopt});
        }
    // Committing once, after all inserts, writes the whole book in a single transaction.
    adding.commit();
}

RandomBookWorkbench::RandomBookWorkbench(int draws, int formulas, int positions) {
    workbench.open(dir.path());
    storeRandomBook(*workbench.store(), draws, formulas, positions);
    // The list is reread after filling, so the workbench shows the formulas stored behind its
    // back.
    workbench.reloadList();
}

} // namespace kestrel::test
