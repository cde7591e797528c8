/*
 * Wraps sqlite3 in three owners. Database holds the connection, Statement is prepared from it and
 * copies its raw handle and path, and Transaction begins on construction and commits or rolls back
 * through Database::exec. Every failure is turned into a DatabaseError naming the file and an
 * extended result code.
 */
#include "core/store/database.h"

#include <atomic>
#include <cctype>
#include <sqlite3.h>
#include <utility>

namespace kestrel {
namespace {

int openFlags(Database::OpenMode mode) {
    switch (mode) {
    case Database::OpenMode::ReadWriteCreate:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case Database::OpenMode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case Database::OpenMode::Immutable:
        // SQLITE_OPEN_URI is needed so that the file: name with ?immutable=1 built below is parsed
        // as a URI.
        return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    // Reached only for a value outside the enum.
    return SQLITE_OPEN_READONLY;
}

// A file: URI naming path with the immutable parameter; every byte that is not plainly safe is escaped, and an
// absolute path gets an empty authority so that a leading "//" stays part of it.
std::string immutableUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos)
            uri += c;
        else
            uri += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    return uri + "?immutable=1";
}

} // namespace

Database::Database(const std::string& path, OpenMode mode) : path_(path) {
    const std::string name = mode == OpenMode::Immutable ? immutableUri(path) : path;
    // One connection is used by one thread at a time (the owning thread of the store), so the
    // engine's per-call mutex only costs time: about a quarter of a large import.
    const int rc = sqlite3_open_v2(name.c_str(), &db_, openFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 usually returns a handle even on failure, carrying its message; it must
        // still be closed, or it leaks.
        const std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(DatabaseAction::Open, path, rc, detail);
    }
    // Extended codes make errors more specific, and the busy timeout waits up to 2000 ms on a
    // locked file before failing with SQLITE_BUSY.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
}

Database::~Database() {
    close();
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // The connection already held is closed before the other's is taken, so it is not lost.
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void Database::close() {
    if (db_) {
        // With statements still unfinalized, sqlite3_close_v2 defers freeing the connection until
        // the last of them is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Database::exec(std::string_view sql) {
    char* error = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message sqlite3_exec allocates is preferred, then freed with sqlite3_free; a failure
        // is reported as a write whatever the SQL was.
        const std::string detail = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DatabaseError(DatabaseAction::Write, path_, sqlite3_extended_errcode(db_), detail);
    }
}

Statement Database::prepare(std::string_view sql) {
    return Statement(*this, sql);
}

bool Database::tableExists(std::string_view name) {
    // NOCASE matches SQLite's own case-insensitive table names.
    Statement s = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    s.bind(1, name);
    return s.step();
}

bool Database::columnExists(std::string_view table, std::string_view column) {
    // An unknown table gives no rows, so the column reads as missing.
    Statement s = prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    s.bind(1, table).bind(2, column);
    return s.step();
}

std::int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

Statement::Statement(const Database& db, std::string_view sql) : db_(db.handle()), path_(db.path()) {
    if (!db_)
        throw DatabaseError("数据库没有打开");
    // The length is passed, so the view need not end in a NUL.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail();
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)),
      path_(std::move(other.path_)) {}

void Statement::fail() const {
    // Preparing reads the schema; a statement that only reads the file failed reading it.
    const bool reads = !stmt_ || sqlite3_stmt_readonly(stmt_);
    throw DatabaseError(reads ? DatabaseAction::Read : DatabaseAction::Write, path_, sqlite3_extended_errcode(db_),
                        sqlite3_errmsg(db_));
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the statement is
    // stepped.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        fail();
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail() always throws, so no value is returned here.
    fail();
}

void Statement::run() {
    while (step()) {
    }
    // Resetting and clearing the bindings lets the statement be bound again and reused; any
    // parameter left unbound afterwards reads as NULL.
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int column) const {
    return sqlite3_column_name(stmt_, column);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column gives an empty string; the byte count, read after the text, keeps embedded NUL
    // bytes.
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::optional<std::int64_t> Statement::optionalInt(int column) const {
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<double> Statement::optionalReal(int column) const {
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

Transaction::Transaction(Database& db) : db_(db) {
    // Autocommit means no transaction is open, so this becomes the outer one, and IMMEDIATE takes
    // the write lock at once rather than at the first write.
    if (sqlite3_get_autocommit(db_.handle())) {
        db_.exec("BEGIN IMMEDIATE");
    } else {
        static std::atomic<int> counter{0};
        // A process-wide counter gives each savepoint a distinct name, so nested savepoints never
        // share one.
        savepoint_ = "nested_" + std::to_string(++counter);
        db_.exec("SAVEPOINT " + savepoint_);
    }
}

Transaction::~Transaction() {
    if (done_)
        return;
    try {
        // ROLLBACK TO undoes the changes but keeps the savepoint open; the RELEASE after it
        // removes the savepoint.
        if (savepoint_.empty())
            db_.exec("ROLLBACK");
        else
            db_.exec("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_);
    } catch (const DatabaseError&) {
        // The transaction was already ended by SQLite itself (e.g. after a failed commit).
    }
}

void Transaction::commit() {
    // done_ is set only after exec succeeds, so a commit that throws still leaves the destructor
    // to roll back.
    db_.exec(savepoint_.empty() ? "COMMIT" : "RELEASE " + savepoint_);
    done_ = true;
}

} // namespace kestrel
