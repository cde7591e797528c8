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
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>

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
    std::optional<std::int32_t> previousValues;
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
            p.previousValues = static_cast<std::int32_t>(*v);
        if (auto v = s.optionalInt(2))
            p.number = static_cast<std::int32_t>(*v);
        p.mark = static_cast<std::uint8_t>(s.int64(3));
        rows.push_back(p);
    }
    return rows;
}

class EvaluatorOracle : public ::testing::Test {
protected:
    void SetUp() override {
        test::HistoryBuilder().addRandom(300, 2024).storeInto(store_);
        store_.db().exec("PRAGMA synchronous = OFF"); // a scratch copy: no need to wait for the disk
        sqlite3* handle = store_.db().handle();
        ASSERT_EQ(sqlite3_create_function(handle, "jmod", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlMod,
                                          nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_create_function(handle, "toint32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlToInt32,
                                          nullptr, nullptr),
                  SQLITE_OK);
        evaluator_.emplace(HistorySnapshot::build(store_.history()));
    }

    // Every period's value, PreCanshu, predicted number and mark agree; returns the number of
    // periods without value.
    int expectAgreement(const std::string& text, const std::string& sql, int position, bool kill) {
        FormulaTask task;
        task.position = position;
        task.kill = kill;
        task.perPeriod = true;
        task.display = DisplayMode::NextPeriod;
        const CompileResult compiled = compileExpression(text);
        EXPECT_TRUE(compiled.ok()) << text << ": " << compiled.error->message();
        if (!compiled.ok())
            return 0;
        const FormulaResult ours = evaluator_->evaluate(compiled.program, task);
        const std::vector<SqlPeriod> sqlRows = evaluateWithSql(store_.db(), sql, position, kill);

        int withoutValue = 0;
        EXPECT_EQ(sqlRows.size(), ours.periods.values.size()) << text;
        for (std::size_t row = 0; row < sqlRows.size() && row < ours.periods.values.size(); ++row) {
            const double value = ours.periods.values[row];
            withoutValue += std::isnan(value);
            const SqlPeriod& p = sqlRows[row];
            const bool same = p.canshu ? *p.canshu == value : std::isnan(value);
            const bool restSame = p.previousValues == ours.periods.previousValues[row] &&
                                  p.number == ours.periods.display[row] && p.mark == ours.periods.marks[row];
            if (!same || !restSame) {
                ADD_FAILURE() << text << " / " << sql << " row " << row << ": " << value << " against "
                              << (p.canshu ? ::testing::PrintToString(*p.canshu) : "NULL");
                break;
            }
        }
        return withoutValue;
    }

private:
    test::TempDir dir_;
    Store store_ = Store::open(dir_.path());
    std::optional<Evaluator> evaluator_;
};

TEST_F(EvaluatorOracle, AgreesWithSqliteOnRandomExpressions) {
    test::RandomFormulaGenerator generator(99);
    int withoutValue = 0;
    for (int k = 0; k < 400; ++k) {
        const test::RandomExpression e = k % 4 == 0 ? generator.columnSum(1 + k % 9) : generator.next(1 + k % 5);
        withoutValue += expectAgreement(e.text, e.sql, 1 + k % 5, k % 2 == 0);
    }
    // The random expressions do reach division and MOD by zero.
    EXPECT_GT(withoutValue, 0);
}

// Operands chosen for each form the evaluator gives an operator: MOD by constants and columns
// of either sign, halves, divisors that round to 0, operands around and far beyond 2^24 and 2^52,
// operands without value, constant parts worked out in advance, divisions by powers of two.
TEST_F(EvaluatorOracle, AgreesWithSqliteOnBoundaryOperands) {
    const auto col = [](const char* code) { return std::string("CAST(") + code + " AS REAL)"; };
    const std::string a = col("L1A");
    const std::string b = col("L2A");
    const std::pair<std::string, std::string> cases[] = {
        {"L1A MOD 7", "jmod(" + a + ", 7.0)"},
        {"L1A*L2A MOD -4", "jmod(" + a + " * " + b + ", -4.0)"},
        {"-L1A MOD 4", "jmod(-" + a + ", 4.0)"},
        {"L1A MOD 2.5", "jmod(" + a + ", 2.5)"}, // divisor 2
        {"L1A MOD 3.5", "jmod(" + a + ", 3.5)"}, // divisor 4
        {"L1A MOD 0.5", "jmod(" + a + ", 0.5)"}, // divisor 0: no value
        {"L1A MOD 0", "jmod(" + a + ", 0.0)"},
        {"L1A MOD -0.25", "jmod(" + a + ", -0.25)"},
        {"(L1A-0.5) MOD 4", "jmod(" + a + " - 0.5, 4.0)"}, // dividends halfway, to even
        {"(L1A+L2A)/2 MOD 3", "jmod((" + a + " + " + b + ") / 2.0, 3.0)"},
        {"(L1A-8)*0.5 MOD (L2A-8)*0.5", "jmod((" + a + " - 8.0) * 0.5, (" + b + " - 8.0) * 0.5)"},
        {"L1A MOD (L2A-8)", "jmod(" + a + ", " + b + " - 8.0)"},
        {"-L1A MOD -L2A", "jmod(-" + a + ", -" + b + ")"},
        {"L1A MOD L2A MOD 3", "jmod(jmod(" + a + ", " + b + "), 3.0)"},
        {"(16777216-L2A) MOD L1A", "jmod(16777216.0 - " + b + ", " + a + ")"}, // around 2^24
        {"(L2A-16777218) MOD -L1A", "jmod(" + b + " - 16777218.0, -" + a + ")"},
        {"L1A*2000000 MOD L2A", "jmod(" + a + " * 2000000.0, " + b + ")"},
        {"L1A MOD 16777216", "jmod(" + a + ", 16777216.0)"},
        {"L1A MOD 16777217.5", "jmod(" + a + ", 16777217.5)"},
        {"L1A*1000000000000000 MOD 7", "jmod(" + a + " * 1000000000000000.0, 7.0)"}, // beyond 2^52
        {"7 MOD L1A*1000000000000000", "jmod(7.0, " + a + " * 1000000000000000.0)"},
        {"1/(L1A-L1A) MOD 3", "jmod(1.0 / (" + a + " - " + a + "), 3.0)"}, // no value in, none out
        {"5 MOD 1/(L1A-L1A)", "jmod(5.0, 1.0 / (" + a + " - " + a + "))"},
        {"L1A/(L2A-7) MOD 2", "jmod(" + a + " / (" + b + " - 7.0), 2.0)"},
        {"7 MOD 0 + L1A", "jmod(7.0, 0.0) + " + a},
        {"2.5*3 MOD 4 - L1A", "jmod(2.5 * 3.0, 4.0) - " + a},
        {"-(3.5 MOD 2)*L2A", "-jmod(3.5, 2.0) * " + b},
        {"1/0*L1A", "1.0 / 0.0 * " + a},
        {"L1A/4 + L2A/0.5 - L1A/-16", a + " / 4.0 + " + b + " / 0.5 - " + a + " / -16.0"},
        {"L1A/1 - L2A/3", a + " / 1.0 - " + b + " / 3.0"},
        {"(L1A-20)*1", "(" + a + " - 20.0) * 1.0"},
        {"L1A*L2A*L1A*L2A*L1A*L2A*L1A*L2A", a + " * " + b + " * " + a + " * " + b + " * " + a + " * " + b + " * " + a +
                                                " * " + b}, // beyond 32 bits in some periods
    };
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k)
        expectAgreement(cases[k].first, cases[k].second, 1 + k % 5, k % 2 == 0);
}

} // namespace
} // namespace kestrel
