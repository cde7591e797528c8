/*
 * Rewrites a position's formula table with SQL run on Database, each function inside its own
 * Transaction. renumberFormulas is the shared last step: deleteFormulas and
 * rebuildWithoutDuplicates call it inside their own transactions. kListOrder gives renumbering and
 * the rebuild's first-occurrence order the same sort.
 */
#include "core/formula/formula_book.h"

#include "core/game/attributes.h"
#include "core/store/database.h"
#include "core/store/schema.h"

namespace kestrel {
namespace {

// Numbering order: by idx, then rows just appended without idx in insertion order, so that
// imported formulas follow the ones the list already showed.
constexpr std::string_view kListOrder = "ORDER BY idx IS NULL, idx, rowid";

} // namespace

void renumberFormulas(Database& db, int position) {
    const std::string table = formulaTableName(position);
    // Rows with idx 3 and 7 and two appended without idx become 1 and 2, then 3 and 4 in insertion
    // order; "idx IS NULL" is 0 for numbered rows, so they sort first.
    Transaction tx(db);
    // Window functions give every row its place in list order in one statement.
    db.exec("UPDATE " + table + " SET idx = (SELECT n FROM (SELECT rowid AS r, row_number() OVER (" +
            std::string(kListOrder) + ") AS n FROM " + table + ") WHERE r = " + table + ".rowid)");
    tx.commit();
}

int deleteFormulas(Database& db, int position, const std::set<int>& idxs) {
    Transaction tx(db);
    Statement s = db.prepare("DELETE FROM " + formulaTableName(position) + " WHERE idx = ?1");
    int deleted = 0;
    // Every delete matches the old numbering, because renumbering runs only after the loop;
    // db.changes() counts per statement, so an idx held by several rows counts all of them.
    for (int idx : idxs) {
        s.bind(1, idx).run();
        deleted += db.changes();
    }
    renumberFormulas(db, position);
    tx.commit();
    return deleted;
}

void clearAllFormulas(Database& db) {
    Transaction tx(db);
    // Only the rows are deleted; the tables stay, for each position from 1 to kPositionCount.
    for (int p = 1; p <= kPositionCount; ++p)
        db.exec("DELETE FROM " + formulaTableName(p));
    tx.commit();
}

void rebuildWithoutDuplicates(Database& db, int position, const std::function<void(std::string_view)>& afterStep) {
    const std::string table = formulaTableName(position);
    auto step = [&](std::string_view name) {
        if (afterStep)
            afterStep(name);
    };
    Transaction tx(db);
    // Drops a Tmp left over from an earlier run, which would make CREATE TABLE AS fail.
    db.exec("DROP TABLE IF EXISTS Tmp");
    // Grouping on the three columns keeps one row per identical triple, and ORDER BY MIN(place)
    // fills Tmp in list order of each triple's first occurrence.
    db.exec("CREATE TABLE Tmp AS SELECT bolKill, gongshi, gongshiCN FROM (SELECT bolKill, gongshi, gongshiCN, "
            "row_number() OVER (" +
            std::string(kListOrder) + ") AS place FROM " + table +
            ") GROUP BY bolKill, gongshi, gongshiCN ORDER BY MIN(place)");
    step("distinct copy");
    db.exec("DROP TABLE " + table);
    step("drop");
    // Recreating the table from its schema, rather than deleting rows, leaves every column that is
    // not copied at its default, including idx.
    db.exec(formulaTableSql(table));
    // Copying in Tmp's rowid order carries that order into the new rowids, which renumbering then
    // follows.
    db.exec("INSERT INTO " + table +
            " (bolKill, gongshi, gongshiCN) SELECT bolKill, gongshi, gongshiCN FROM Tmp "
            "ORDER BY rowid");
    db.exec("DROP TABLE Tmp");
    step("recreate");
    renumberFormulas(db, position);
    step("renumber");
    // A throw from any step or from afterStep leaves tx uncommitted before this point.
    tx.commit();
}

} // namespace kestrel
