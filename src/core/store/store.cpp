/*
 * Owns the program's database file in a data directory, plus an in-memory copy of the history
 * table kept sorted by period. open and compact both go through openFile, which refuses a file
 * that is not this program's before any read-write open. It then creates, or checks and upgrades,
 * the schema and loads the history. Writers keep the copy in step with the table: replaceHistory
 * rewrites both, while Appender inserts rows in one transaction and mirrors them. Every change
 * bumps historyVersion_.
 */
#include "core/store/store.h"

#include "core/store/file_replace.h"
#include "core/store/ownership.h"
#include "core/store/schema.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace kestrel {
namespace {

// Placeholder numbers are attribute number + 1 (?2 for number 1), while insertDraw binds by index
// as i + 2. The two line up only when attributes() numbers its entries 0, 1, 2... in order.
std::string insertDrawSql() {
    std::string sql = "INSERT INTO Lishi (strQQH";
    std::string values = ") VALUES (?1";
    for (const Attribute& a : attributes()) {
        sql += ", " + a.code;
        values += ", ?" + std::to_string(a.number + 1);
    }
    return sql + values + ")";
}

void insertDraw(Statement& insert, const DrawRecord& draw) {
    insert.bind(1, static_cast<std::int64_t>(draw.period));
    for (int i = 0; i < kAttributeCount; ++i)
        insert.bind(i + 2, static_cast<std::int64_t>(draw.values[i]));
    insert.run();
}

std::string selectColumnsSql() {
    std::string sql = "SELECT strQQH";
    for (const Attribute& a : attributes())
        sql += ", " + a.code;
    return sql;
}

} // namespace

Store Store::open(const std::filesystem::path& dataDir) {
    // A data directory named on the command line may not exist yet; a failure here shows up as
    // the failure to open the database below.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Store store;
    store.dataDir_ = dataDir;
    store.openFile();
    return store;
}

void Store::openFile() {
    const std::string shown = databasePath().string();
    try {
        // Judged before the read-write open: that open alone may change a file that is not ours.
        if (const auto refusal = refusalToOpen(databasePath()))
            throw StoreError(*refusal);
        // Engine failures from here on arrive as DatabaseError; the handler below closes the
        // handle and rethrows them as StoreError, so a failed open leaves the Store closed.
        db_ = Database(shown, Database::OpenMode::ReadWriteCreate);
        if (isEmptyDatabase(db_)) {
            createSchema(db_);
        } else {
            const std::string problem = schemaProblem(db_);
            if (!problem.empty()) {
                db_.close();
                throw StoreError(notOurDatabase(shown, problem));
            }
            upgradeSchema(db_);
        }
        reloadHistory();
    } catch (const DatabaseError& e) {
        db_.close();
        throw StoreError(e.what());
    }
}

std::vector<DrawRecord> loadHistory(Database& db) {
    std::vector<DrawRecord> rows;
    // Rows come back in strQQH order, so history_ starts sorted by period; each column is narrowed
    // from int64 to int32.
    Statement s = db.prepare(selectColumnsSql() + " FROM lishi ORDER BY strQQH");
    while (s.step()) {
        DrawRecord r;
        r.period = static_cast<std::int32_t>(s.int64(0));
        for (int i = 0; i < kAttributeCount; ++i)
            r.values[i] = static_cast<std::int32_t>(s.int64(i + 1));
        rows.push_back(r);
    }
    return rows;
}

void Store::reloadHistory() {
    history_ = loadHistory(db_);
    ++historyVersion_;
}

void Store::appendDraws(std::span<const DrawRecord> draws) {
    Appender appender(*this);
    for (const DrawRecord& draw : draws)
        appender.append(draw);
    appender.commit();
}

void Store::replaceHistory(std::span<const DrawRecord> draws) {
    {
        Transaction tx(db_);
        Statement insert = db_.prepare(insertDrawSql()); // finalised before a rollback
        // history_ is touched only after the commit, so a throw during the delete or the inserts
        // leaves the in-memory copy unchanged.
        db_.exec("DELETE FROM Lishi");
        for (const DrawRecord& draw : draws)
            insertDraw(insert, draw);
        tx.commit();
    }
    // Sorted here because the caller's draws need not be in period order, unlike rows read back by
    // loadHistory.
    history_.assign(draws.begin(), draws.end());
    std::sort(history_.begin(), history_.end(),
              [](const DrawRecord& a, const DrawRecord& b) { return a.period < b.period; });
    ++historyVersion_;
}

// before_ records the size, so the destructor can cut off the rows mirrored by an Appender that
// never committed.
Store::Appender::Appender(Store& store)
    : store_(store), before_(store.history_.size()), tx_(store.db_), insert_(store.db_.prepare(insertDrawSql())) {}

Store::Appender::~Appender() {
    if (!committed_)
        store_.history_.resize(before_);
}

// Reserving only saves reallocations; when the memory is not available, append still grows the
// vector as it goes.
void Store::Appender::reserve(std::size_t count) {
    try {
        store_.history_.reserve(store_.history_.size() + count);
    } catch (const std::bad_alloc&) {
    }
}

// The row goes to the database first, so a failed insert never reaches history_.
void Store::Appender::append(const DrawRecord& draw) {
    insertDraw(insert_, draw);
    store_.history_.push_back(draw);
}

void Store::Appender::commit() {
    tx_.commit();
    committed_ = true;
    // The rows just written need not be read back. Usually they came in period order after the
    // latest stored draw and are in place already; otherwise they are sorted and merged in.
    std::vector<DrawRecord>& history = store_.history_;
    const auto added = history.begin() + static_cast<std::ptrdiff_t>(before_);
    const auto byPeriod = [](const DrawRecord& a, const DrawRecord& b) { return a.period < b.period; };
    // E.g. stored periods 1, 2, 5 with appended 7, 6: the new part is sorted to 6, 7, and since 6
    // is not before 5 no merge follows. Appending 3 instead would be merged in to give 1, 2, 3, 5.
    if (!std::is_sorted(added, history.end(), byPeriod))
        std::sort(added, history.end(), byPeriod);
    if (added != history.begin() && added != history.end() && byPeriod(*added, *(added - 1)))
        std::inplace_merge(history.begin(), added, history.end(), byPeriod);
    ++store_.historyVersion_;
}

void Store::compact() {
    const std::filesystem::path target = databasePath();
    const std::filesystem::path copy = dataDir_ / kCompactionFileName;
    // Steps are reported only when compactionHook is set; throwing from it takes the failure path
    // below at the chosen step.
    auto hook = [this](CompactionStep step) {
        if (compactionHook)
            compactionHook(step);
    };
    try {
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        // VACUUM INTO writes a compacted copy of the open database without changing it; any older
        // copy is removed first because the statement will not write over an existing non-empty
        // file.
        Statement vacuum = db_.prepare("VACUUM INTO ?1");
        vacuum.bind(1, copy.string());
        vacuum.run();
        {
            Database check(copy.string(), Database::OpenMode::ReadWrite);
            Statement integrity = check.prepare("PRAGMA integrity_check");
            if (!integrity.step() || integrity.text(0) != "ok")
                throw StoreError("压缩后的数据库副本 " + copy.string() + " 不完整");
        }
        hook(CompactionStep::CopyWritten);
        // Closed before the rename so no handle stays open on the file being replaced; openFile
        // reopens the new file at the end.
        db_.close();
        replaceFileAtomically(copy, target, [&] { hook(CompactionStep::ReplacementWritten); });
        hook(CompactionStep::Replaced);
    } catch (const std::exception& e) {
        // replaceFileWith leaves the target as it was on failure, so a failure after the close
        // reopens the old file and the Store stays usable.
        if (!db_.isOpen())
            openFile();
        throw StoreError("压缩数据库文件 " + target.string() + " 失败，数据库保持原样：" + e.what());
    }
    openFile();
}

} // namespace kestrel
