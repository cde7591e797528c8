/*
 * Tests the store that keeps its SQLite database as kestrel.mdb in a data directory, creating the
 * file when it is missing and refusing files it does not own. The helpers at the top build
 * foreign, WAL-mode or damaged files and read counts or the application_id back through the
 * store's own Database and Statement. The tests cover schema creation and reopening, table names
 * in any case, history sorted by period, all-or-nothing appends, error messages that name the path
 * and the action, columns added to older tables, and compaction when a step fails. Refusal tests
 * take a fingerprint of the directory before and after opening, to show that a refused open leaves
 * every file as it was.
 */
#include "core/formula/formula_table.h"
#include "core/store/schema.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "support/error_text.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <sstream>

namespace kestrel {
namespace {

using test::HistoryBuilder;
using test::TempDir;

// Every file in dir with its size and a hash of its bytes: a refusal must change, add and remove
// nothing there.
std::map<std::string, std::string> directoryFingerprint(const std::filesystem::path& dir) {
    // A map keyed by file name compares equal whatever order the directory lists its entries in.
    std::map<std::string, std::string> files;
    // Only the top level is listed, because the store's files all sit directly in the data
    // directory.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string bytes = readFileBytes(entry.path());
        // Size and hash go into one string, so a single map comparison catches a change in either.
        files[entry.path().filename().string()] =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// Another program's store in WAL mode, closed without a checkpoint so that its rows stay in the
// -wal file beside it.
void makeWalStore(const std::filesystem::path& path) {
    {
        // The inner scope closes the connection before the checks, so the files left behind are
        // what a closed store leaves.
        Database other(path.string());
        // Without this flag, closing the last connection would checkpoint the log into the main
        // file and delete the -wal file, and the case would test the wrong state.
        sqlite3_db_config(other.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        other.exec("PRAGMA journal_mode = WAL; CREATE TABLE notes (id INTEGER, body TEXT);"
                   "INSERT INTO notes VALUES (1, 'keep me')");
    }
    // These checks make sure the setup left rows in the log, so a pass really means a store with a
    // live log was refused.
    ASSERT_GT(std::filesystem::file_size(path.string() + "-wal"), 0u);
    ASSERT_TRUE(std::filesystem::exists(path.string() + "-shm"));
}

// Keeps the first page (header and schema) and overwrites every other page in place, so that a
// connection holding the file sees it too; the header's change counter moves on so that it cannot
// keep using the pages it has already read.
void garblePagesAfterTheFirst(const std::filesystem::path& path) {
    std::string bytes = readFileBytes(path);
    // SQLite stores the page size big-endian at header offsets 16 and 17; for example, 0x10 then
    // 0x00 gives 4096.
    const std::size_t pageSize = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
    // At least one page must follow the first, otherwise nothing would be overwritten.
    ASSERT_GT(bytes.size(), pageSize);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pageSize), bytes.end(), '\xa5');
    // Offsets 24 to 27 hold SQLite's file change counter big-endian, so this raises its low byte.
    ++bytes[27];
    // Opening for in and out without truncation overwrites the same file in place at the same
    // length, so the store's open connection reads the new bytes.
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
}

// Reads the 32-bit application_id from the database header; the tests compare it with
// kApplicationId or 0.
std::int64_t applicationId(Database& db) {
    Statement s = db.prepare("PRAGMA application_id");
    s.step();
    return s.int64(0);
}

int countRows(Database& db, const std::string& table) {
    // The table name is pasted into the SQL unquoted, so callers can test any spelling of it.
    Statement s = db.prepare("SELECT count(*) FROM " + table);
    s.step();
    return s.integer(0);
}

void addFormula(Database& db, const std::string& table, const std::string& code) {
    // ?1 is bound once and fills both gongshi and gongshiCN.
    Statement s = db.prepare("INSERT INTO " + table + " (gongshi, gongshiCN, bolKill) VALUES (?1, ?1, 1)");
    s.bind(1, code).run();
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
        // The index named strQQH must exist and belong to Lishi.
        Statement index = store.db().prepare("SELECT tbl_name FROM sqlite_master WHERE type='index' AND name='strQQH'");
        ASSERT_TRUE(index.step());
        EXPECT_EQ(index.text(0), "Lishi");
        HistoryBuilder().add({1, 2, 3, 4, 5}).add({3, 4, 5, 6, 7}).storeInto(store);
        addFormula(store.db(), "Gongshi1", "L1A+L2B");
    }
    // A second open of an existing file must find the two draws and one formula rather than start
    // a fresh schema.
    Store reopened = Store::open(dir.path());
    ASSERT_EQ(reopened.history().size(), 2u);
    EXPECT_EQ(reopened.history()[1].value(1, 'K'), 4);
    EXPECT_EQ(countFormulas(reopened.db(), 1), 1);
}

TEST(Store, CreatesAMissingDataDirectory) {
    TempDir dir;
    // Both missing levels, new and data, are created before the file is.
    Store store = Store::open(dir / "new" / "data");
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "data" / "kestrel.mdb"));
}

// SQLite matches table and column names without regard to case, so lower case, upper case and a
// bracket-quoted name all reach the same table.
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
    DrawRecord later = buildDrawRecord({5, 6, 7, 8, 9}, std::nullopt, 2016002, PeriodRule::Manual, {2016, 1, 2});
    DrawRecord earlier = buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, 2016001, PeriodRule::Manual, {2016, 1, 1});
    // The later period is appended first; the in-memory history must still come out sorted.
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
    const DrawRecord a = buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, 2016001, PeriodRule::Manual, {});
    const DrawRecord b = buildDrawRecord({6, 7, 8, 9, 10}, std::nullopt, 2016002, PeriodRule::Manual, {});
    store.appendDraw(a);
    // b is new but a repeats a stored period, so the batch fails as a whole and b is not stored
    // either, which leaves one row.
    const DrawRecord batch[] = {b, a};
    EXPECT_THROW(store.appendDraws(batch), DatabaseError);
    EXPECT_EQ(countRows(store.db(), "Lishi"), 1);
}

TEST(Store, AnAppenderStoresEveryDrawInPeriodOrderOrNone) {
    TempDir dir;
    Store store = Store::open(dir.path());
    auto draw = [](std::int32_t period) {
        return buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, period, PeriodRule::Manual, {});
    };
    auto periods = [](const std::vector<DrawRecord>& history) {
        std::vector<std::int32_t> out;
        for (const DrawRecord& r : history)
            out.push_back(r.period);
        return out;
    };
    const DrawRecord stored[] = {draw(2016002), draw(2016005)};
    store.appendDraws(stored);
    // The version is taken before the discarded appender, to show that a rollback does not change
    // it.
    const std::uint64_t version = store.historyVersion();
    {
        // The appender collects draws; when the duplicate 2016005 throws, it leaves scope without
        // commit, so 2016007 and 2016001 are dropped with it.
        Store::Appender appender(store);
        appender.append(draw(2016007));
        appender.append(draw(2016001));
        EXPECT_THROW(appender.append(draw(2016005)), DatabaseError);
    } // dropped without commit
    EXPECT_EQ(periods(store.history()), (std::vector<std::int32_t>{2016002, 2016005}));
    EXPECT_EQ(countRows(store.db(), "Lishi"), 2);
    EXPECT_EQ(store.historyVersion(), version);

    // Draws appended out of order are merged with the stored 2016002 and 2016005 on commit, both
    // in memory and in the table.
    Store::Appender appender(store);
    for (std::int32_t period : {2016007, 2016001, 2016004, 2016003})
        appender.append(draw(period));
    appender.commit();
    const std::vector<std::int32_t> expected = {2016001, 2016002, 2016003, 2016004, 2016005, 2016007};
    EXPECT_EQ(periods(store.history()), expected);
    EXPECT_EQ(periods(loadHistory(store.db())), expected);
    // A commit must change the version so that anything that read the old history can see it has
    // changed.
    EXPECT_NE(store.historyVersion(), version);
}

TEST(Store, RefusesFilesThatAreNotItsDatabaseAndLeavesThemAlone) {
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
    };
    // Each case makes a kestrel.mdb that is not this store's database; opening it must throw a
    // StoreError whose message holds the case's phrase and the full path.
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x7f'); },
         "不是有效的数据库文件"},
        {"another program's SQLite file",
         [](const std::filesystem::path& p) {
             Database other(p.string());
             // Tables and rows with no application_id: another program's data.
             other.exec("CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'keep me')");
         },
         "不是本软件的数据库"},
        {"another program's SQLite file without tables",
         [](const std::filesystem::path& p) { Database(p.string()).exec("PRAGMA application_id = 1234567"); },
         "application_id 为 1234567"},
        {"our tables under another program's mark",
         [](const std::filesystem::path& p) {
             // Our full schema under a foreign application_id: the mark is refused even though the
             // tables match.
             Database other(p.string());
             createSchema(other);
             other.exec("PRAGMA application_id = 1234567");
         },
         "application_id 为 1234567"},
        {"a SQLite file without tables but with a user version",
         [](const std::filesystem::path& p) { Database(p.string()).exec("PRAGMA user_version = 3"); },
         "不是本软件的数据库"},
        {"another program's store in WAL mode with rows in its log", makeWalStore, "预写日志"},
        {"another program's store in WAL mode, log folded in",
         [](const std::filesystem::path& p) {
             // The log is checkpointed on close here, but the file's WAL journal mode alone is
             // enough to refuse it.
             Database(p.string()).exec("PRAGMA journal_mode = WAL; CREATE TABLE t (a)");
         },
         "预写日志（WAL）模式"},
        {"a write-ahead log beside an empty file",
         [](const std::filesystem::path& p) {
             // An empty main file would otherwise be initialised, as the next test shows; the
             // nonempty -wal beside it makes the store refuse it instead.
             writeFileBytes(p, "");
             writeFileBytes(p.string() + "-wal", std::string(4096, 'w'));
         },
         "旁边有预写日志文件"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir / "kestrel.mdb";
        c.make(path);
        // The fingerprint is taken after setup and before the open, so any file the open writes,
        // creates or deletes shows as a difference.
        const auto before = directoryFingerprint(dir.path());
        try {
            // If the open succeeds, the returned store is destroyed at once and the case is
            // recorded as a failure.
            Store::open(dir.path());
            ADD_FAILURE() << c.label << " was opened";
        } catch (const StoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
            EXPECT_NE(message.find(path.string()), std::string::npos) << c.label << ": " << message;
        }
        EXPECT_EQ(directoryFingerprint(dir.path()), before) << c.label;
    }
}

// Each case must open: a missing, empty or table-less file gets the schema and kApplicationId,
// while an older store with application_id 0 keeps its mark and its draw.
TEST(Store, InitialisesOnlyMissingOrEmptyFilesMarksThemAsItsOwnAndStillOpensOlderOnes) {
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        std::int64_t applicationId;
        std::size_t draws;
    };
    const Case cases[] = {
        {"no file", [](const std::filesystem::path&) {}, kApplicationId, 0},
        {"zero bytes", [](const std::filesystem::path& p) { writeFileBytes(p, ""); }, kApplicationId, 0},
        {"a SQLite file whose only table was dropped",
         [](const std::filesystem::path& p) { Database(p.string()).exec("CREATE TABLE t (a); DROP TABLE t"); },
         kApplicationId, 0},
        {"a file from before the mark",
         [](const std::filesystem::path& p) {
             // The file is made by a real store, then its mark is reset to 0 to look like a file
             // from before the mark; the store closes when the lambda returns.
             Store older = Store::open(p.parent_path());
             HistoryBuilder().add({1, 2, 3, 4, 5}).storeInto(older);
             older.db().exec("PRAGMA application_id = 0");
         },
         0, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // A folder name that a file URI must escape.
        const auto dataDir = dir / "历史 #1?%20";
        std::filesystem::create_directory(dataDir);
        c.make(dataDir / "kestrel.mdb");
        // The open passes only if it reaches the file inside this folder, whose name has a space,
        // '#', '?' and a literal "%20".
        Store store = Store::open(dataDir);
        EXPECT_EQ(applicationId(store.db()), c.applicationId) << c.label;
        // An empty result from schemaProblem means every expected table and column is present.
        EXPECT_TRUE(schemaProblem(store.db()).empty()) << c.label;
        EXPECT_EQ(store.history().size(), c.draws) << c.label;
    }
}

// Each case fills a store, damages its pages while the store stays open, and checks the whole
// message: the action, the path, and then the engine's words in parentheses.
TEST(Store, ACorruptedFileIsReportedWithItsPathWhatFailedAndTheEnginesWords) {
    struct Case {
        const char* label;
        std::function<void(Store&)> use;
        const char* action;
    };
    const Case cases[] = {
        {"opening", [](Store& s) { Store::open(s.dataDir()); }, "读取"},
        {"reading", [](Store& s) { loadHistory(s.db()); }, "读取"},
        {"writing",
         [](Store& s) {
             HistoryBuilder(2008001).add({1, 2, 3, 4, 5}).storeInto(s);
         },
         "写入"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Store store = Store::open(dir.path());
        // The random history fills pages beyond the first, so the damage reaches rows.
        HistoryBuilder().addRandom(50, 3).storeInto(store);
        garblePagesAfterTheFirst(store.databasePath());
        try {
            c.use(store);
            ADD_FAILURE() << c.label << " succeeded";
        } catch (const std::exception& e) {
            // An exact comparison fixes the message's whole form, not only its parts.
            EXPECT_EQ(std::string(e.what()), std::string(c.action) + "数据库文件 " + store.databasePath().string() +
                                                 " 失败：数据库文件已损坏（database disk image is malformed）")
                << c.label;
        }
    }
}

TEST(Store, AddsMissingStatisticsColumnsToOlderFormulaTables) {
    TempDir dir;
    {
        Store store = Store::open(dir.path());
        // Gongshi2 is replaced with a table holding only the three oldest columns and one row.
        store.db().exec("DROP TABLE Gongshi2; CREATE TABLE Gongshi2 (gongshi TEXT, gongshiCN TEXT, bolKill BOOLEAN);"
                        "INSERT INTO Gongshi2 VALUES ('L1A', '第一码=下期杀第二', 1)");
    }
    // Reopening adds the missing columns and keeps the row; the new idx column is NULL for it.
    Store store = Store::open(dir.path());
    for (const char* column : {"idx", "sglGsRate", "intGsErrCon", "intGsTrueCon", "intGsErrLst", "intGsTrueLst"})
        EXPECT_TRUE(store.db().columnExists("Gongshi2", column)) << column;
    Statement s = store.db().prepare("SELECT gongshi, idx FROM Gongshi2");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "L1A");
    EXPECT_TRUE(s.isNull(1));
}

// The fixture stores 300 random draws and 50 formulas in Gongshi3, then deletes the last 50 draws
// so the file has free pages for compaction to reclaim.
class Compaction : public ::testing::Test {
protected:
    void SetUp() override {
        store.emplace(Store::open(dir.path()));
        HistoryBuilder().addRandom(300, 7).storeInto(*store);
        for (int i = 0; i < 50; ++i)
            addFormula(store->db(), "Gongshi3", "L1A+" + std::to_string(i));
        store->db().exec("DELETE FROM Lishi WHERE strQQH > 2007250");
        // Without a reload, the history in memory would still hold the deleted 50 draws.
        store->reloadHistory();
    }
    // After compaction, 250 draws and 50 formulas must remain, and the table's last period must
    // match the last one in memory.
    void expectEverythingKept() {
        EXPECT_EQ(store->history().size(), 250u);
        EXPECT_EQ(countRows(store->db(), "Gongshi3"), 50);
        EXPECT_EQ(loadHistory(store->db()).back().period, store->history().back().period);
    }
    TempDir dir;
    // Opened in SetUp with emplace; dir is declared first, so it is built before the store and
    // destroyed after it.
    std::optional<Store> store;
};

TEST_F(Compaction, KeepsEveryRowAndLeavesTheCompactedCopy) {
    const auto sizeBefore = std::filesystem::file_size(dir / "kestrel.mdb");
    store->compact();
    expectEverythingKept();
    // Compaction leaves its compacted copy, kestrelTmp.mdb, beside the database.
    EXPECT_TRUE(std::filesystem::exists(dir / "kestrelTmp.mdb"));
    // The freed pages of the deleted draws are reclaimed, so the file does not grow.
    EXPECT_LE(std::filesystem::file_size(dir / "kestrel.mdb"), sizeBefore);
    // A second compaction must succeed with the previous kestrelTmp.mdb still present.
    store->compact(); // an existing kestrelTmp.mdb is replaced
    expectEverythingKept();
}

TEST_F(Compaction, AFailureBetweenItsStepsLeavesTheStoreOpenAndIntact) {
    // The hook runs at each named step; throwing at one stands for a failure there, which compact
    // must report as a StoreError while the connection stays open, the data stays whole and no
    // kestrel.mdb.new is left behind.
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
    // With the hook cleared, a write after the failed compactions must still work, giving 251
    // draws.
    store->compactionHook = nullptr;
    HistoryBuilder(2008001).add({1, 2, 3, 4, 5}).storeInto(*store);
    EXPECT_EQ(store->history().size(), 251u);
}

TEST_F(Compaction, AFailedReplacementSaysWhichFileAndWhy) {
    // A folder with content at the replacement's path cannot be written over; the error must name
    // that path and the reason, and the folder must stay.
    std::filesystem::create_directories(dir / "kestrel.mdb.new" / "blocker"); // where the replacement goes
    const std::string error = test::errorOf([&] { store->compact(); });
    EXPECT_NE(error.find("数据库保持原样：无法写入文件 " + (dir / "kestrel.mdb.new").string() + "：该路径是一个文件夹"),
              std::string::npos)
        << error;
    expectEverythingKept();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "kestrel.mdb.new" / "blocker"));
}

TEST_F(Compaction, AnUnwritableCopyLeavesTheDatabaseAsItWas) {
    // A folder with content at the copy's path makes the first step fail before the database is
    // touched.
    std::filesystem::create_directory(dir / "kestrelTmp.mdb"); // a folder where the copy should go
    std::filesystem::create_directory(dir / "kestrelTmp.mdb" / "blocker");
    EXPECT_THROW(store->compact(), StoreError);
    expectEverythingKept();
}

} // namespace
} // namespace kestrel
