#include "core/formula/formula_table.h"
#include "core/store/schema.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kestrel {
namespace {

using test::HistoryBuilder;
using test::TempDir;

std::string fileBytes(const std::filesystem::path& path) {
    return readFileBytes(path);
}

int countRows(Database& db, const std::string& table) {
    Statement s = db.prepare("SELECT count(*) FROM " + table);
    s.step();
    return s.integer(0);
}

void addFormula(Database& db, const std::string& table, const std::string& gongshi) {
    Statement s = db.prepare("INSERT INTO " + table + " (gongshi, gongshiCN, bolKill) VALUES (?1, ?1, 1)");
    s.bind(1, gongshi).run();
}

TEST(Store, CreatesTheSchemaWhenTheFileIsMissingAndReopensIt) {
    TempDir dir;
    {
        Store store = Store::open(dir.path());
        EXPECT_TRUE(std::filesystem::exists(dir / "kestrel.mdb"));
        EXPECT_TRUE(store.history().empty());
        EXPECT_EQ(countFormulas(store.db(), 1), 0);
        for (const char* table : {"Lishi", "Gongshi1", "Gongshi5", "Errarr", "ErrarrLei"})
            EXPECT_TRUE(store.db().tableExists(table)) << table;
        for (const char* column : {"strQQH", "L1A", "L3R", "L5I", "canshu", "PreCanshu", "GSCS", "GSZCS", "GSGL"})
            EXPECT_TRUE(store.db().columnExists("Lishi", column)) << column;
        Statement index = store.db().prepare("SELECT tbl_name FROM sqlite_master WHERE type='index' AND name='strQQH'");
        ASSERT_TRUE(index.step());
        EXPECT_EQ(index.text(0), "Lishi");
        HistoryBuilder().add({1, 2, 3, 4, 5}).add({3, 4, 5, 6, 7}).storeInto(store);
        addFormula(store.db(), "Gongshi1", "L1A+L2B");
    }
    Store reopened = Store::open(dir.path());
    ASSERT_EQ(reopened.history().size(), 2u);
    EXPECT_EQ(reopened.history()[1].value(1, 'K'), 4);
    EXPECT_EQ(countFormulas(reopened.db(), 1), 1);
}

TEST(Store, CreatesAMissingDataDirectory) {
    TempDir dir;
    Store store = Store::open(dir / "new" / "data");
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "data" / "kestrel.mdb"));
}

TEST(Store, TableNamesMatchWithoutRegardToCase) {
    TempDir dir;
    Store store = Store::open(dir.path());
    HistoryBuilder().add({1, 2, 3, 4, 5}).storeInto(store);
    EXPECT_EQ(countRows(store.db(), "lishi"), 1);
    EXPECT_EQ(countRows(store.db(), "LISHI"), 1);
    EXPECT_EQ(countRows(store.db(), "gongshi1"), 0);
    EXPECT_TRUE(store.db().tableExists("errarrlei"));
    Statement s = store.db().prepare("SELECT l1a, STRQQH FROM [Lishi]");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.integer(0), 1);
}

TEST(Store, HistoryIsReadInPeriodOrder) {
    TempDir dir;
    Store store = Store::open(dir.path());
    DrawRecord later = BuildDrawRecord({5, 6, 7, 8, 9}, std::nullopt, 2016002, PeriodRule::Manual, {2016, 1, 2});
    DrawRecord earlier = BuildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, 2016001, PeriodRule::Manual, {2016, 1, 1});
    store.appendDraw(later);
    store.appendDraw(earlier);
    ASSERT_EQ(store.history().size(), 2u);
    EXPECT_EQ(store.history()[0].period, 2016001);
    EXPECT_EQ(store.history()[1].period, 2016002);
    // The copy kept in memory is what the table holds.
    const auto stored = loadHistory(store.db());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].values, store.history()[0].values);
    EXPECT_EQ(stored[1].values, store.history()[1].values);
}

TEST(Store, ADuplicatePeriodIsRefusedAndStoresNothing) {
    TempDir dir;
    Store store = Store::open(dir.path());
    const DrawRecord a = BuildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, 2016001, PeriodRule::Manual, {});
    const DrawRecord b = BuildDrawRecord({6, 7, 8, 9, 10}, std::nullopt, 2016002, PeriodRule::Manual, {});
    store.appendDraw(a);
    const DrawRecord batch[] = {b, a};
    EXPECT_THROW(store.appendDraws(batch), DatabaseError);
    EXPECT_EQ(countRows(store.db(), "Lishi"), 1);
}

TEST(Store, AnAppenderStoresEveryDrawInPeriodOrderOrNone) {
    TempDir dir;
    Store store = Store::open(dir.path());
    auto draw = [](std::int32_t period) {
        return BuildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, period, PeriodRule::Manual, {});
    };
    auto periods = [](const std::vector<DrawRecord>& history) {
        std::vector<std::int32_t> out;
        for (const DrawRecord& r : history)
            out.push_back(r.period);
        return out;
    };
    const DrawRecord stored[] = {draw(2016002), draw(2016005)};
    store.appendDraws(stored);
    const std::uint64_t version = store.historyVersion();
    {
        Store::Appender appender(store);
        appender.append(draw(2016007));
        appender.append(draw(2016001));
        EXPECT_THROW(appender.append(draw(2016005)), DatabaseError);
    } // dropped without commit
    EXPECT_EQ(periods(store.history()), (std::vector<std::int32_t>{2016002, 2016005}));
    EXPECT_EQ(countRows(store.db(), "Lishi"), 2);
    EXPECT_EQ(store.historyVersion(), version);

    Store::Appender appender(store);
    for (std::int32_t period : {2016007, 2016001, 2016004, 2016003})
        appender.append(draw(period));
    appender.commit();
    const std::vector<std::int32_t> expected = {2016001, 2016002, 2016003, 2016004, 2016005, 2016007};
    EXPECT_EQ(periods(store.history()), expected);
    EXPECT_EQ(periods(loadHistory(store.db())), expected);
    EXPECT_NE(store.historyVersion(), version);
}

TEST(Store, RefusesFilesThatAreNotItsDatabaseAndLeavesThemAlone) {
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x7f'); },
         "不是有效的数据库文件"},
        {"another program's SQLite file",
         [](const std::filesystem::path& p) {
             Database other(p.string());
             other.exec("CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'keep me')");
         },
         "不是本软件的数据库"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir / "kestrel.mdb";
        c.make(path);
        const std::string before = fileBytes(path);
        try {
            Store::open(dir.path());
            ADD_FAILURE() << c.label << " was opened";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.label << ": " << e.what();
        }
        EXPECT_EQ(fileBytes(path), before) << c.label;
    }
}

TEST(Store, AddsMissingStatisticsColumnsToOlderFormulaTables) {
    TempDir dir;
    {
        Store store = Store::open(dir.path());
        store.db().exec("DROP TABLE Gongshi2; CREATE TABLE Gongshi2 (gongshi TEXT, gongshiCN TEXT, bolKill BOOLEAN);"
                        "INSERT INTO Gongshi2 VALUES ('L1A', '第一码=下期杀第二', 1)");
    }
    Store store = Store::open(dir.path());
    for (const char* column : {"idx", "sglGsRate", "intGsErrCon", "intGsTrueCon", "intGsErrLst", "intGsTrueLst"})
        EXPECT_TRUE(store.db().columnExists("Gongshi2", column)) << column;
    Statement s = store.db().prepare("SELECT gongshi, idx FROM Gongshi2");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "L1A");
    EXPECT_TRUE(s.isNull(1));
}

class Compaction : public ::testing::Test {
protected:
    void SetUp() override {
        store.emplace(Store::open(dir.path()));
        HistoryBuilder().addRandom(300, 7).storeInto(*store);
        for (int i = 0; i < 50; ++i)
            addFormula(store->db(), "Gongshi3", "L1A+" + std::to_string(i));
        store->db().exec("DELETE FROM Lishi WHERE strQQH > 2007250");
        store->reloadHistory();
    }
    void expectEverythingKept() {
        EXPECT_EQ(store->history().size(), 250u);
        EXPECT_EQ(countRows(store->db(), "Gongshi3"), 50);
        EXPECT_EQ(loadHistory(store->db()).back().period, store->history().back().period);
    }
    TempDir dir;
    std::optional<Store> store;
};

TEST_F(Compaction, KeepsEveryRowAndLeavesTheCompactedCopy) {
    const auto sizeBefore = std::filesystem::file_size(dir / "kestrel.mdb");
    store->compact();
    expectEverythingKept();
    EXPECT_TRUE(std::filesystem::exists(dir / "kestrelTmp.mdb"));
    EXPECT_LE(std::filesystem::file_size(dir / "kestrel.mdb"), sizeBefore);
    store->compact(); // an existing kestrelTmp.mdb is replaced
    expectEverythingKept();
}

TEST_F(Compaction, AFailureBetweenItsStepsLeavesTheStoreOpenAndIntact) {
    for (CompactionStep failing : {CompactionStep::CopyWritten, CompactionStep::ReplacementWritten}) {
        store->compactionHook = [failing](CompactionStep step) {
            if (step == failing)
                throw std::runtime_error("disk full");
        };
        EXPECT_THROW(store->compact(), StoreError);
        ASSERT_TRUE(store->db().isOpen());
        expectEverythingKept();
        EXPECT_FALSE(std::filesystem::exists(dir / "kestrel.mdb.new"));
    }
    store->compactionHook = nullptr;
    HistoryBuilder(2008001).add({1, 2, 3, 4, 5}).storeInto(*store);
    EXPECT_EQ(store->history().size(), 251u);
}

TEST_F(Compaction, AnUnwritableCopyLeavesTheDatabaseAsItWas) {
    std::filesystem::create_directory(dir / "kestrelTmp.mdb"); // a folder where the copy should go
    std::filesystem::create_directory(dir / "kestrelTmp.mdb" / "blocker");
    EXPECT_THROW(store->compact(), StoreError);
    expectEverythingKept();
}

} // namespace
} // namespace kestrel
