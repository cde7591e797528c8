#pragma once
// The workbooks the program writes into its data directory, each replacing an older one.

namespace kestrel {

inline constexpr const char* kHistoryGridWorkbook = "lishi.xlsx";       // the history grid
inline constexpr const char* kFormulaListWorkbook = "gongshi.xlsx";     // the formula list, the detailed result list
inline constexpr const char* kStepsWorkbook = "LSJS.xlsx";              // a formula's calculation steps
inline constexpr const char* kErrorValuesWorkbook = "ErrarrLei.xlsx";   // the error values, a sheet per position
inline constexpr const char* kHistoryListWorkbook = "Print.xlsx";       // the history list, by its command
inline constexpr const char* kHistoryListClickWorkbook = "Jieguo.xlsx"; // the history list, by a double click

} // namespace kestrel
