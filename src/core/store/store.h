#pragma once
// The one open database of a run and the history it holds, kept in memory in period order.

#include "core/game/draw_record.h"
#include "core/store/database.h"

#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {

inline constexpr const char* kDatabaseFileName = "kestrel.mdb";
inline constexpr const char* kCompactionFileName = "kestrelTmp.mdb";

// A failure the user must be told about; what() is the Chinese message to show.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Steps of the compaction, for tests that inject a failure between them.
enum class CompactionStep { CopyWritten, ReplacementWritten, Replaced };

class Store {
public:
    // Opens dataDir/kestrel.mdb, creating it (and dataDir) with the schema when missing. A file that is not a
    // kestrel database is left untouched and reported with a StoreError.
    static Store open(const std::filesystem::path& dataDir);

    Store(Store&&) noexcept = default;
    Store& operator=(Store&&) noexcept = default;

    Database& db() { return db_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::filesystem::path databasePath() const { return dataDir_ / kDatabaseFileName; }

    // The history in period order. Every change made through the store or the history functions
    // of the core keeps it current, so readers never need to reload it.
    const std::vector<DrawRecord>& history() const { return history_; }
    // Changes whenever history() does, so that copies made from it can tell they are stale.
    std::uint64_t historyVersion() const { return historyVersion_; }
    void reloadHistory();

    // Appends one draw; the previous draw for buildDrawRecord is history().back().
    void appendDraw(const DrawRecord& draw) { appendDraws({&draw, 1}); }
    // Appends draws in one transaction: all are stored or none.
    void appendDraws(std::span<const DrawRecord> draws);

    // Deletes every stored draw and stores draws (in period order) in their place, in one
    // transaction: all of it happens or nothing does.
    void replaceHistory(std::span<const DrawRecord> draws);

    // Appends draws one at a time inside one transaction, for imports too large to build first:
    // all are stored or none. Each draw goes straight into the table and onto the end of
    // history() (so the history is not held twice); commit() puts history() back in period
    // order. Destroyed without commit(), it rolls the transaction back and takes the draws off
    // history() again.
    class Appender {
    public:
        explicit Appender(Store& store);
        ~Appender();
        Appender(const Appender&) = delete;
        Appender& operator=(const Appender&) = delete;

        // Room for count more draws in history(), so that a large import does not hold the history
        // twice while a growing copy moves. Only a hint: when the room cannot be had, the history
        // grows as it goes; room never filled costs address space, not memory.
        void reserve(std::size_t count);
        // Throws DatabaseError (a period already stored, among others); the draw is then not added.
        void append(const DrawRecord& draw);
        void commit();

    private:
        Store& store_;
        std::size_t before_; // history().size() before the first draw
        Transaction tx_;
        Statement insert_; // declared after tx_: finalised before the rollback
        bool committed_ = false;
    };

    // Rebuilds the file compactly: writes kestrelTmp.mdb, then replaces kestrel.mdb atomically
    // and reopens it. The old file stays until the new one is complete; on failure the store is
    // reopened on the intact old file and a StoreError is thrown.
    void compact();

    // Test seam: called after each compaction step; throwing from it simulates a failure there.
    std::function<void(CompactionStep)> compactionHook;

private:
    Store() = default;
    void openFile();

    std::filesystem::path dataDir_;
    Database db_;
    std::vector<DrawRecord> history_;
    std::uint64_t historyVersion_ = 0;
};

// Loads "SELECT * FROM lishi ORDER BY strQQH" into records.
std::vector<DrawRecord> loadHistory(Database& db);

} // namespace kestrel
