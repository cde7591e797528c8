// The workbench's next-period calculation over the formula book.

#include "core/analysis/error_value_table.h"
#include "core/formula/formula_table.h"
#include "core/store/database.h"
#include "core/workbench/workbench.h"

namespace kestrel {

std::vector<PositionBook> Workbench::predictionBook(int upto) {
    Store& store = openStore();
    // The selection flags belong to the list shown: the current position counts its selected
    // formulas, every other position all of its formulas.
    std::vector<PositionBook> book;
    for (int p = 1; p <= std::clamp(upto, 1, kPositionCount); ++p) {
        if (p == position_)
            book.push_back({list_.formulas(), list_.flags().flags()});
        else
            book.push_back({loadFormulas(store.db(), p), {}});
    }
    return book;
}

Parsed<Prediction> Workbench::predict(const PredictionRequest& request) {
    const std::vector<PositionBook> book = predictionBook(request.upto);
    Store& store = openStore();
    Parsed<Prediction> prediction =
        kestrel::predict(history(), snapshot(), book, request, statisticsOptions(settings_.current()), pool_.get());
    if (prediction) {
        // Each position's refill is its own savepoint inside one transaction: one write to disk.
        Transaction tx(store.db());
        for (const Tally& tally : prediction.value->tallies)
            storeErrorValues(store.db(), tally);
        tx.commit();
    }
    return prediction;
}

} // namespace kestrel
