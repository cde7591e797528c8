/*
 * Both functions delete rows from the Lishi table by period number in one transaction and read the
 * deleted count before committing. They then reload the store's history, so the history in memory
 * matches the table.
 */
#include "core/history/history_maintenance.h"

#include "core/store/store.h"

namespace kestrel {

int deleteLastDraws(Store& store, int count) {
    if (count <= 0)
        return 0;
    Transaction tx(store.db());
    Statement s = store.db().prepare(
        "DELETE FROM Lishi WHERE strQQH IN (SELECT strQQH FROM Lishi ORDER BY strQQH DESC LIMIT ?1)");
    s.bind(1, count).run();
    const int deleted = store.db().changes();
    tx.commit();
    store.reloadHistory();
    return deleted;
}

int deleteDrawsAfter(Store& store, std::int64_t keepThrough) {
    Transaction tx(store.db());
    Statement s = store.db().prepare("DELETE FROM Lishi WHERE strQQH > ?1");
    s.bind(1, keepThrough).run();
    const int deleted = store.db().changes();
    tx.commit();
    store.reloadHistory();
    return deleted;
}

} // namespace kestrel
