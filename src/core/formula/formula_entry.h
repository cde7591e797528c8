#pragma once
// Formulas entering the book by hand: one typed line, or a text file of lines.

#include "core/formula/expression.h"
#include "core/formula/formula_record.h"
#include "core/game/attributes.h"
#include "core/text/text_encoding.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class Database;

inline constexpr const char* kEmptyFormulaMessage = "请在左边文本框输入需要添加的公式";
inline constexpr const char* kEmptyFormulaTitle = "添加公式失败";
inline constexpr const char* kRejectedFormulasFileName = "无法识别公式.txt";
inline constexpr const char* kFormulaFolderName = "公式文本";

struct Refusal {
    std::string message;
    std::string title;
};

struct TypedEntryResult {
    std::optional<FormulaRecord> stored; // the row added, with its idx
    std::optional<Program> program;      // its compiled form, so that it need not be compiled again
    std::optional<Refusal> refusal;      // why nothing was added
};

// Adds a typed line to the table of position. A suffix-form line carries its own sense and sets
// killFlag to it; a bracket-form line takes the 杀 or 生 of its bracket, else killFlag, and leaves
// killFlag as it is. The position written in the line is not used. A line that cannot be taken apart or whose stored
// form does not compile is refused and nothing changes.
TypedEntryResult addTypedFormula(Database& db, int position, std::string_view text, bool& killFlag);

struct ImportReport {
    int stored = 0;
    std::array<int, kPositionCount> storedByPosition{}; // stored[p - 1]: rows appended to Gongshi<p>
    std::vector<std::string> rejected;                  // the translated expressions of rejected lines
    std::filesystem::path rejectedFile;                 // empty when the rejected lines are not written anywhere
};

// Test seam: called after each step of a table rebuild (see rebuildWithoutDuplicates).
using RebuildHook = std::function<void(std::string_view step)>;

// How lines of formulas go into the book; the defaults are those of the file import.
struct FormulaReading {
    // Each table is rebuilt without duplicates when the reading first enters it; off, every
    // formula read is appended beside the table's own.
    bool removeDuplicates = true;
    // The five tables are emptied first, but only when at least one line gives a formula: lines
    // without one leave the book as it was.
    bool replaceBook = false;
    // Rewritten with the rejected lines; empty: they are only reported.
    std::filesystem::path rejectedFile;
};

// Reads decoded lines into the five tables, all in one transaction. A line's "连准" note is
// dropped; its ordinal chooses its table (none: the table of the line before, at first the
// current one); its expression is translated and must pass the character check and compile,
// else the line is rejected. Every table given rows, and the current one, ends numbered 1..n in list order,
// the appended rows after the formulas listed before. killFlag is the sense of bracket-form
// lines whose bracket holds neither 杀 nor 生, and follows every suffix-form line; it is left
// as it was when nothing was written.
ImportReport readFormulaLines(Database& db, const std::vector<TextLine>& lines, int currentPosition, bool& killFlag,
                              const FormulaReading& reading, const RebuildHook& rebuildHook = {});

// Reads formula lines (UTF-8) as readFormulaLines does with the import's rules: a table is
// rebuilt without duplicates when the import first enters it (the table current before the
// import only when another table was entered first), then the line is appended. Rejected lines
// are written to dataDir/无法识别公式.txt, which is always rewritten.
ImportReport importFormulaText(Database& db, const std::filesystem::path& dataDir, std::string_view text,
                               int currentPosition, bool& killFlag, const RebuildHook& rebuildHook = {});

// Reads the file line by line (each line UTF-8, else GB18030; see decodeTextLines) and imports
// it; a line neither encoding reads is rejected. Throws std::runtime_error with a Chinese message
// when the file cannot be read, before anything is changed.
ImportReport importFormulaFile(Database& db, const std::filesystem::path& dataDir, const std::filesystem::path& file,
                               int currentPosition, bool& killFlag, const RebuildHook& rebuildHook = {});

} // namespace kestrel
