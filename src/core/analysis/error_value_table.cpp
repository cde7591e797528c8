#include "core/analysis/error_value_table.h"

#include "core/store/database.h"

namespace kestrel {

void storeErrorValues(Database& db, const Tally& tally) {
    Transaction tx(db);
    db.exec("DELETE FROM ErrarrLei");
    Statement insert = db.prepare("INSERT INTO ErrarrLei (num, ETrrcount, Errcount, Trrcount) VALUES (?1, ?2, ?3, ?4)");
    for (int n = 1; n <= 15; ++n) {
        const auto k = static_cast<std::size_t>(n);
        insert.bind(1, n).bind(2, tally.total[k]).bind(3, tally.kill[k]).bind(4, tally.keep[k]);
        insert.run();
    }
    tx.commit();
}

} // namespace kestrel
