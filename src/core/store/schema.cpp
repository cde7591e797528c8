/*
 * Defines the table layout the program creates, checks and upgrades: a history table with one
 * column per attribute plus work columns, one formula table per position, and two error tables.
 * createSchema builds all of these in an empty database. schemaProblem checks that an existing
 * database has what reading needs. upgradeSchema then adds the columns older files lack.
 */
#include "core/store/schema.h"

#include "core/game/attributes.h"
#include "core/store/database.h"

namespace kestrel {
namespace {

struct Column {
    const char* name;
    const char* type;
};

// Formula record columns in table order; the first four identify a formula, the rest are its
// statistics and may be missing in older files.
constexpr Column kFormulaColumns[] = {
    {"idx", "INTEGER"},          {"gongshi", "TEXT"},        {"gongshiCN", "TEXT"},
    {"bolKill", "BOOLEAN"},      {"sglGsRate", "SINGLE"},    {"intGsErrCon", "INTEGER"},
    {"intGsTrueCon", "INTEGER"}, {"intGsErrLst", "INTEGER"}, {"intGsTrueLst", "INTEGER"},
};
// idx counts among the four, but schemaProblem starts checking at index 1, so only gongshi,
// gongshiCN and bolKill are required there.
constexpr int kFormulaIdentityColumns = 4;

constexpr const char* kErrorTables[] = {"Errarr", "ErrarrLei"};
constexpr const char* kErrorColumns[] = {"num", "ETrrcount", "Errcount", "Trrcount"};

// Attribute columns follow strQQH in attributes() order, INTEGER when wide and SMALLINT otherwise.
// The five trailing work columns are the names in kWorkColumns, which upgradeSchema adds to files
// without them.
std::string historyTableSql() {
    std::string sql = "CREATE TABLE Lishi (strQQH INTEGER NOT NULL";
    for (const Attribute& a : attributes())
        sql += ", " + a.code + (a.wide ? " INTEGER" : " SMALLINT");
    sql += ", canshu DOUBLE, PreCanshu INTEGER, GSCS BOOLEAN, GSZCS SMALLINT, GSGL BOOLEAN)";
    return sql;
}

} // namespace

std::string formulaTableName(int position) {
    return "Gongshi" + std::to_string(position);
}

std::string formulaTableSql(const std::string& table) {
    std::string sql = "CREATE TABLE " + table + " (";
    bool first = true;
    for (const Column& c : kFormulaColumns) {
        // The separator is left out before the first column, giving e.g. CREATE TABLE Gongshi1
        // (idx INTEGER, gongshi TEXT, gongshiCN TEXT, ...).
        sql += (first ? "" : ", ") + std::string(c.name) + " " + c.type;
        first = false;
    }
    return sql + ")";
}

void createSchema(Database& db) {
    Transaction tx(db);
    db.exec(historyTableSql());
    db.exec("CREATE UNIQUE INDEX strQQH ON Lishi (strQQH)");
    for (int p = 1; p <= kPositionCount; ++p)
        db.exec(formulaTableSql(formulaTableName(p)));
    for (const char* table : kErrorTables) {
        std::string sql = "CREATE TABLE " + std::string(table) + " (";
        for (const char* c : kErrorColumns)
            sql += std::string(c == kErrorColumns[0] ? "" : ", ") + c + " INTEGER";
        db.exec(sql + ")");
    }
    // Set inside the same transaction as the tables, so the header mark that refusalToOpen reads
    // from now on is committed together with them.
    db.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
    tx.commit();
}

bool isEmptyDatabase(Database& db) {
    Statement s = db.prepare("SELECT count(*) FROM sqlite_master");
    s.step();
    // count(*) always yields exactly one row, so a single unchecked step is enough; any table or
    // index in sqlite_master makes the database count as not empty.
    return s.int64(0) == 0;
}

std::string schemaProblem(Database& db) {
    if (!db.tableExists(kHistoryTable))
        return "缺少历史表 Lishi";
    if (!db.columnExists(kHistoryTable, "strQQH"))
        return "历史表缺少列 strQQH";
    for (const Attribute& a : attributes())
        if (!db.columnExists(kHistoryTable, a.code))
            return "历史表缺少列 " + a.code;
    for (int p = 1; p <= kPositionCount; ++p) {
        const std::string table = formulaTableName(p);
        if (!db.tableExists(table))
            return "缺少公式表 " + table;
        for (int c = 1; c < kFormulaIdentityColumns; ++c)
            if (!db.columnExists(table, kFormulaColumns[c].name))
                return "公式表 " + table + " 缺少列 " + kFormulaColumns[c].name;
    }
    for (const char* table : kErrorTables)
        if (!db.tableExists(table))
            return "缺少表 " + std::string(table);
    return {};
}

void upgradeSchema(Database& db) {
    Transaction tx(db);
    // Work columns are added by name alone and so get no declared type, unlike the typed columns
    // historyTableSql writes.
    for (const char* work : kWorkColumns)
        if (!db.columnExists(kHistoryTable, work))
            db.exec("ALTER TABLE Lishi ADD COLUMN " + std::string(work));
    for (int p = 1; p <= kPositionCount; ++p) {
        const std::string table = formulaTableName(p);
        // openFile runs schemaProblem before this, so gongshi, gongshiCN and bolKill already
        // exist; what gets added here is idx and any missing statistics columns.
        for (const Column& c : kFormulaColumns)
            if (!db.columnExists(table, c.name))
                db.exec("ALTER TABLE " + table + " ADD COLUMN " + c.name + " " + c.type);
    }
    tx.commit();
}

} // namespace kestrel
