// Differential test: random expressions evaluated by the engine and by SQLite itself, as the
// stored form would be run as "UPDATE Lishi SET canshu = ..." followed by the PreCanshu walk and
// the marking statements. The SQL is built by the test's own generator, never from user text.

#include "core/evaluate/evaluator.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "support/random_formula.h"
#include "support/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace kestrel {
namespace {

// MOD with the database engine's meaning: operands rounded half to even, remainder with the
// dividend's sign, no value for a zero divisor.
void sqlMod(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const double divisor = std::nearbyint(sqlite3_value_double(args[1]));
    if (divisor == 0) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, std::fmod(std::nearbyint(sqlite3_value_double(args[0])), divisor));
}

// The conversion of canshu into PreCanshu: a 32-bit integer, halves to even, else no value.
void sqlToInt32(sqlite3_context* context, int, sqlite3_value** args) {
    const double r = std::nearbyint(sqlite3_value_double(args[0]));
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || !(r >= -2147483648.0 && r <= 2147483647.0))
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(r));
}

struct SqlPeriod {
    std::optional<double> canshu;
    std::optional<std::int32_t> preCanshu;
    std::optional<std::int32_t> number;
    std::uint8_t mark = 0;
};

std::vector<SqlPeriod> evaluateWithSql(Database& db, const std::string& sql, int position, bool kill) {
    db.exec("UPDATE Lishi SET canshu = " + sql);
    db.exec("UPDATE Lishi SET PreCanshu = (SELECT toint32(p.canshu) FROM Lishi p WHERE p.strQQH < Lishi.strQQH "
            "ORDER BY p.strQQH DESC LIMIT 1)");
    db.exec("UPDATE Lishi SET GSCS = 0");
    db.exec(std::string("UPDATE Lishi SET GSCS = 1 WHERE ((((PreCanshu - 1) % 15) + 1) ") + (kill ? "<>" : "=") + " L" +
            std::to_string(position) + "A)");
    Statement s = db.prepare("SELECT canshu, PreCanshu, (((PreCanshu - 1) % 15) + 1), GSCS FROM Lishi ORDER BY strQQH");
    std::vector<SqlPeriod> rows;
    while (s.step()) {
        SqlPeriod p;
        p.canshu = s.optionalReal(0);
        if (auto v = s.optionalInt(1))
            p.preCanshu = static_cast<std::int32_t>(*v);
        if (auto v = s.optionalInt(2))
            p.number = static_cast<std::int32_t>(*v);
        p.mark = static_cast<std::uint8_t>(s.int64(3));
        rows.push_back(p);
    }
    return rows;
}

TEST(EvaluatorOracle, AgreesWithSqliteOnRandomExpressions) {
    test::TempDir dir;
    Store store = Store::open(dir.path());
    test::HistoryBuilder().addRandom(300, 2024).storeInto(store);
    store.db().exec("PRAGMA synchronous = OFF"); // a scratch copy: no need to wait for the disk
    sqlite3* handle = store.db().handle();
    ASSERT_EQ(sqlite3_create_function(handle, "jmod", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlMod, nullptr,
                                      nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_create_function(handle, "toint32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlToInt32,
                                      nullptr, nullptr),
              SQLITE_OK);

    Evaluator evaluator(HistorySnapshot::build(store.history()));
    test::RandomFormulaGenerator generator(99);
    int withoutValue = 0;
    for (int k = 0; k < 400; ++k) {
        const test::RandomExpression e = k % 4 == 0 ? generator.columnSum(1 + k % 9) : generator.next(1 + k % 5);
        FormulaTask task;
        task.position = 1 + k % 5;
        task.kill = k % 2 == 0;
        task.perPeriod = true;
        task.display = DisplayMode::NextPeriod;
        const CompileResult compiled = compileExpression(e.text);
        ASSERT_TRUE(compiled.ok()) << e.text << ": " << compiled.error->message();
        const FormulaResult ours = evaluator.evaluate(compiled.program, task);
        const std::vector<SqlPeriod> sql = evaluateWithSql(store.db(), e.sql, task.position, task.kill);

        ASSERT_EQ(sql.size(), ours.periods.values.size());
        for (std::size_t row = 0; row < sql.size(); ++row) {
            const double value = ours.periods.values[row];
            withoutValue += std::isnan(value);
            ASSERT_EQ(sql[row].canshu.has_value(), !std::isnan(value)) << e.text << " / " << e.sql << " row " << row;
            if (sql[row].canshu) {
                ASSERT_EQ(*sql[row].canshu, value) << e.text << " / " << e.sql << " row " << row;
            }
            ASSERT_EQ(sql[row].preCanshu, ours.periods.preCanshu[row]) << e.text << " row " << row;
            ASSERT_EQ(sql[row].number, ours.periods.display[row]) << e.text << " row " << row;
            ASSERT_EQ(sql[row].mark, ours.periods.marks[row]) << e.text << " row " << row;
        }
    }
    // The random expressions do reach division and MOD by zero.
    EXPECT_GT(withoutValue, 0);
}

} // namespace
} // namespace kestrel
