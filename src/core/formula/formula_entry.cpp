#include "core/formula/formula_entry.h"

#include "core/formula/export_text.h"
#include "core/formula/expression.h"
#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/formula/notation.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "core/text/text_encoding.h"
#include "core/text/text_file.h"
#include "core/text/utf8_text.h"

#include <set>
#include <stdexcept>

namespace kestrel {
namespace {

// idx of a typed formula: 1 for an empty table or one whose last row has no idx >= 1,
// else the row count + 1.
int nextTypedIdx(Database& db, int position) {
    const std::string table = formulaTableName(position);
    Statement count = db.prepare("SELECT count(*) FROM " + table);
    count.step();
    const int rows = count.integer(0);
    Statement last = db.prepare("SELECT idx FROM " + table + " ORDER BY rowid DESC LIMIT 1");
    if (rows == 0 || !last.step() || last.isNull(0) || last.int64(0) < 1)
        return 1;
    return rows + 1;
}

// Only a suffix-form line sets the sense carried to later bracket lines. A bracket's own 杀 or
// 生 applies to its line alone, so a bracket line never changes how the ones after it read.
bool setsCarriedSense(const FormulaLine& line) {
    return line.suffixForm && line.kill.has_value();
}

void writeRejectedFile(const std::filesystem::path& path, const std::vector<std::string>& rejected) {
    std::string text;
    for (const std::string& line : rejected)
        text += line + "\r\n";
    writeFileBytes(path, text);
}

// A line that gave a formula, and the table it goes to.
struct ReadFormula {
    int position;
    FormulaRecord record;
};

struct ReadLines {
    std::vector<ReadFormula> formulas;
    std::vector<std::string> rejected;
    bool killFlag; // the carried sense after the last line
};

// Takes every line apart, without touching the book.
ReadLines takeLinesApart(const std::vector<TextLine>& lines, int currentPosition, bool killFlag) {
    ReadLines read{{}, {}, killFlag};
    int previousTable = currentPosition;
    for (const TextLine& raw : lines) {
        const std::string trimmed = trimBlanks(raw.text);
        if (!raw.readable) {
            read.rejected.push_back(trimmed);
            continue;
        }
        if (trimmed.empty() || isExportFrameLine(trimmed))
            continue;
        const std::optional<FormulaLine> line = splitFormulaLine(trimmed, LineSource::Import);
        if (!line) {
            read.rejected.push_back(trimmed);
            continue;
        }
        if (setsCarriedSense(*line))
            read.killFlag = *line->kill;
        const int target = ordinalPosition(line->ordinal).value_or(previousTable);
        const std::string stored = translateExpression(line->expression);
        if (stored.empty())
            continue;
        // A line that passes the character check but does not compile could never be computed:
        // typed entry refuses it, and so does every reading of lines.
        if (!passesCharacterCheck(stored) || !compileExpression(stored).ok()) {
            read.rejected.push_back(stored);
            continue;
        }
        FormulaRecord record;
        record.code = stored;
        record.chinese = line->chinese;
        record.kill = line->kill.value_or(read.killFlag);
        read.formulas.push_back({target, std::move(record)});
        previousTable = target;
    }
    return read;
}

// The file import: duplicates removed, rejected lines written beside the database.
FormulaReading importReading(const std::filesystem::path& dataDir) {
    return {true, false, dataDir / kRejectedFormulasFileName};
}

} // namespace

ImportReport readFormulaLines(Database& db, const std::vector<TextLine>& lines, int currentPosition, bool& killFlag,
                              const FormulaReading& reading, const RebuildHook& rebuildHook) {
    ReadLines read = takeLinesApart(lines, currentPosition, killFlag);
    ImportReport report;
    report.rejected = std::move(read.rejected);
    report.rejectedFile = reading.rejectedFile;
    if (reading.replaceBook && read.formulas.empty())
        return report;

    Transaction tx(db);
    if (reading.replaceBook)
        clearAllFormulas(db);
    int previousTable = currentPosition;
    std::set<int> entered; // tables already rebuilt
    // Numbered once all lines are in, so a table the lines leave and come back to is numbered too.
    std::set<int> toNumber{currentPosition};
    for (const ReadFormula& formula : read.formulas) {
        const int target = formula.position;
        if (reading.removeDuplicates && target != previousTable && !entered.contains(target)) {
            rebuildWithoutDuplicates(db, target, rebuildHook);
            entered.insert(target);
        }
        insertFormula(db, target, formula.record);
        toNumber.insert(target);
        ++report.stored;
        ++report.storedByPosition[static_cast<std::size_t>(target - 1)];
        previousTable = target;
    }
    for (int position : toNumber)
        renumberFormulas(db, position);
    tx.commit();
    killFlag = read.killFlag;
    if (!reading.rejectedFile.empty())
        writeRejectedFile(reading.rejectedFile, report.rejected);
    return report;
}

TypedEntryResult addTypedFormula(Database& db, int position, std::string_view text, bool& killFlag) {
    const std::string chinese = trimBlanks(text);
    if (chinese.empty())
        return {std::nullopt, std::nullopt, Refusal{kEmptyFormulaMessage, kEmptyFormulaTitle}};
    const Refusal unreadable{kUnreadableFormulaMessage, kUnreadableFormulaTitle};
    const std::optional<FormulaLine> line = splitFormulaLine(chinese, LineSource::TypedEntry);
    if (!line)
        return {std::nullopt, std::nullopt, unreadable};
    const std::string stored = translateExpression(line->expression);
    CompileResult compiled = stored.empty() ? CompileResult{} : compileExpression(stored);
    if (stored.empty() || !compiled.ok())
        return {std::nullopt, std::nullopt, unreadable};

    if (setsCarriedSense(*line))
        killFlag = *line->kill;
    FormulaRecord record;
    record.idx = nextTypedIdx(db, position);
    record.code = stored;
    record.chinese = chinese;
    record.kill = line->kill.value_or(killFlag);
    record.rowId = insertFormula(db, position, record);
    return {record, std::move(compiled.program), std::nullopt};
}

ImportReport importFormulaText(Database& db, const std::filesystem::path& dataDir, std::string_view text,
                               int currentPosition, bool& killFlag, const RebuildHook& rebuildHook) {
    std::vector<TextLine> lines;
    for (std::string& line : splitLines(text))
        lines.push_back({std::move(line), true});
    return readFormulaLines(db, lines, currentPosition, killFlag, importReading(dataDir), rebuildHook);
}

ImportReport importFormulaFile(Database& db, const std::filesystem::path& dataDir, const std::filesystem::path& file,
                               int currentPosition, bool& killFlag, const RebuildHook& rebuildHook) {
    return readFormulaLines(db, decodeTextLines(readFileBytes(file)), currentPosition, killFlag, importReading(dataDir),
                            rebuildHook);
}

} // namespace kestrel
