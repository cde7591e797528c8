/*
 * Maps FormulaRecord to and from the rows of the table formulaTableName(position) gives.
 * selectRows fixes one column order and readRow unpacks it by index, so the two must change
 * together. Rows are found by idx for lists and by rowid for updates, because idx can be Null on
 * appended rows and storeScores rewrites it.
 */
#include "core/formula/formula_table.h"

#include "core/store/database.h"
#include "core/store/schema.h"

#include <stdexcept>

namespace kestrel {
namespace {

std::string selectRows(int position) {
    return "SELECT rowid, idx, gongshi, gongshiCN, bolKill, sglGsRate, intGsErrCon, intGsTrueCon, intGsErrLst, "
           "intGsTrueLst FROM " +
           formulaTableName(position);
}

FormulaRecord readRow(Statement& s) {
    FormulaRecord r;
    r.rowId = s.int64(0);
    if (auto idx = s.optionalInt(1))
        r.idx = static_cast<int>(*idx);
    r.code = s.text(2);
    r.chinese = s.text(3);
    r.kill = s.int64(4) != 0; // older files store True as -1
    // A row has a score only when sglGsRate is not Null; the four run counts then fall back to 0
    // where they are Null.
    if (auto rate = s.optionalReal(5)) {
        r.score =
            FormulaScore{static_cast<float>(*rate), static_cast<int>(s.optionalInt(6).value_or(0)),
                         static_cast<int>(s.optionalInt(7).value_or(0)), static_cast<int>(s.optionalInt(8).value_or(0)),
                         static_cast<int>(s.optionalInt(9).value_or(0))};
    }
    return r;
}

} // namespace

int countFormulas(Database& db, int position) {
    Statement s = db.prepare("SELECT count(*) FROM " + formulaTableName(position));
    // A count query that yields no row is read as an empty table.
    return s.step() ? s.integer(0) : 0;
}

std::vector<FormulaRecord> loadFormulas(Database& db, int position) {
    // rowid breaks ties between rows with the same idx, or with none, keeping them in insertion
    // order.
    Statement s = db.prepare(selectRows(position) + " ORDER BY idx, rowid");
    std::vector<FormulaRecord> rows;
    while (s.step())
        rows.push_back(readRow(s));
    return rows;
}

std::optional<FormulaRecord> loadFormula(Database& db, int position, int idx) {
    // When several rows share an idx, the one inserted first (lowest rowid) is returned.
    Statement s = db.prepare(selectRows(position) + " WHERE idx = ?1 ORDER BY rowid LIMIT 1");
    s.bind(1, idx);
    return s.step() ? std::optional<FormulaRecord>(readRow(s)) : std::nullopt;
}

std::int64_t insertFormula(Database& db, int position, const FormulaRecord& formula) {
    Statement s = db.prepare("INSERT INTO " + formulaTableName(position) +
                             " (idx, gongshi, gongshiCN, bolKill, sglGsRate, intGsErrCon, intGsTrueCon, intGsErrLst, "
                             "intGsTrueLst) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // A parameter left unbound stays Null, so a record without idx or without a score writes Null
    // into those columns.
    if (formula.idx)
        s.bind(1, *formula.idx);
    s.bind(2, std::string_view(formula.code)).bind(3, std::string_view(formula.chinese)).bind(4, formula.kill);
    if (const auto& score = formula.score) {
        s.bind(5, static_cast<double>(score->rate));
        s.bind(6, score->longestWrong).bind(7, score->longestRight).bind(8, score->lastWrong).bind(9, score->lastRight);
    }
    s.run();
    return db.lastInsertRowId();
}

void storeScores(Database& db, int position, std::span<const std::int64_t> rowIds,
                 std::span<const FormulaScore> scores) {
    // The sizes are checked before any statement is prepared, so a mismatch changes nothing.
    if (rowIds.size() != scores.size())
        throw std::invalid_argument("storeScores: one score per row");
    Transaction tx(db);
    Statement s = db.prepare("UPDATE " + formulaTableName(position) +
                             " SET idx = ?1, sglGsRate = ?2, intGsErrCon = ?3, intGsTrueCon = ?4, intGsErrLst = ?5, "
                             "intGsTrueLst = ?6 WHERE rowid = ?7");
    // The one prepared statement is rebound for each row; k = 0 gets idx 1, so rowIds {7, 3} give
    // row 7 idx 1 and row 3 idx 2.
    for (std::size_t k = 0; k < rowIds.size(); ++k) {
        const FormulaScore& score = scores[k];
        s.bind(1, static_cast<int>(k + 1)).bind(2, static_cast<double>(score.rate));
        s.bind(3, score.longestWrong).bind(4, score.longestRight).bind(5, score.lastWrong).bind(6, score.lastRight);
        s.bind(7, rowIds[k]);
        s.run();
    }
    // The updates of all rows are committed together here.
    tx.commit();
}

} // namespace kestrel
