#pragma once
// A small RAII layer over the sqlite3 C API: one connection, prepared statements with bound
// parameters, and transactions. Values from the user are always bound, never spliced into SQL.

#include "core/store/database_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrel {

class Statement;

// One connection to a database file. Not thread-safe: the connection is opened without the
// engine's own locking, so one thread at a time uses it and its statements.
class Database {
public:
    // Immutable reads the file as it lies on disk: no locks taken, no journal or log replayed, nothing
    // written, created or deleted, here or beside it.
    enum class OpenMode { ReadWriteCreate, ReadWrite, Immutable };

    Database() = default;
    // Throws DatabaseError when the file cannot be opened. Errors name path as given here.
    explicit Database(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    void close();
    const std::string& path() const { return path_; }

    // Runs one or more statements without results (schema, pragmas). Throws on failure.
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);

    bool tableExists(std::string_view name);
    bool columnExists(std::string_view table, std::string_view column);
    std::int64_t lastInsertRowId() const;
    int changes() const;

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

// A prepared statement. Bind indexes are 1-based as in SQLite.
class Statement {
public:
    Statement(const Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bindNull(int index);

    // Advances to the next row; false when done. Throws DatabaseError on failure.
    bool step();
    // Runs a statement without results to completion.
    void run();
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    int integer(int column) const { return static_cast<int>(int64(column)); }
    double real(int column) const;
    std::string text(int column) const;
    std::optional<std::int64_t> optionalInt(int column) const;
    std::optional<double> optionalReal(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string path_; // named in errors
};

// Commits on commit(); rolls back when destroyed without it, so an exception or an early
// return leaves the database as it was. Inside another transaction it becomes a savepoint, so
// operations that guard themselves compose into one larger transaction.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    std::string savepoint_; // empty for an outermost transaction
    bool done_ = false;
};

} // namespace kestrel
