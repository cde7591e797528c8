#pragma once
// The tables of kestrel.mdb: Lishi (history and work columns), Gongshi1..Gongshi5 (formula
// book), Errarr and ErrarrLei (error-value tallies).

#include <cstdint>
#include <string>

namespace kestrel {

class Database;

// The header's application_id in every file this program creates ("KSTR"), so that its own files are known before
// the engine opens them. Files from before it carry 0 and are known by their tables.
inline constexpr std::uint32_t kApplicationId = 0x4B535452;

inline constexpr const char* kHistoryTable = "Lishi";
inline constexpr const char* kHistoryIndex = "strQQH";
inline constexpr const char* kWorkColumns[] = {"canshu", "PreCanshu", "GSCS", "GSZCS", "GSGL"};

// "Gongshi1" .. "Gongshi5" for position 1..5.
std::string formulaTableName(int position);

// SQL that creates one formula table; also used when a table is rebuilt.
std::string formulaTableSql(const std::string& table);

// Creates every table and the strQQH index in an empty database and marks it with kApplicationId, in one
// transaction.
void createSchema(Database& db);

// True when the database holds no tables at all (a new or zero-length file).
bool isEmptyDatabase(Database& db);

// Empty when db has the tables and columns this program needs, else a description of the first
// thing missing. Formula tables may lack statistics columns; upgradeSchema adds them.
std::string schemaProblem(Database& db);

// Adds the statistics columns that older formula tables lack (Null in existing rows).
void upgradeSchema(Database& db);

} // namespace kestrel
