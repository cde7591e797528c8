/*
 * Writes a tally into one of two tables, replacing all of that table's rows.
 */
#include "core/analysis/error_value_table.h"

#include "core/store/database.h"

#include <string>

namespace kestrel {
namespace {

// table is one of our own table names, never input.
void storeTallies(Database& db, const std::string& table, const Tally& tally) {
    Transaction tx(db);
    // The delete and the 15 inserts commit together as one transaction.
    db.exec("DELETE FROM " + table);
    Statement insert =
        db.prepare("INSERT INTO " + table + " (num, ETrrcount, Errcount, Trrcount) VALUES (?1, ?2, ?3, ?4)");
    for (int n = 1; n <= 15; ++n) {
        const auto k = static_cast<std::size_t>(n);
        // The tallies are indexed by number, so index 0 is never stored.
        insert.bind(1, n).bind(2, tally.total[k]).bind(3, tally.kill[k]).bind(4, tally.keep[k]);
        insert.run();
    }
    tx.commit();
}

} // namespace

void storeErrorValues(Database& db, const Tally& tally) {
    storeTallies(db, "ErrarrLei", tally);
}

void storePastTallies(Database& db, const Tally& tally) {
    storeTallies(db, "Errarr", tally);
}

} // namespace kestrel
