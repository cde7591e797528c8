#include "core/formula/formula_entry.h"

#include "core/formula/expression.h"
#include "core/formula/formula_book.h"
#include "core/formula/formula_export.h"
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

ImportReport importLines(Database& db, const std::filesystem::path& dataDir, const std::vector<TextLine>& lines,
                         int currentPosition, bool& killFlag, const RebuildHook& rebuildHook) {
    ImportReport report;
    report.rejectedFile = dataDir / kRejectedFormulasFileName;
    Transaction tx(db);
    int previousTable = currentPosition;
    std::set<int> entered; // tables already rebuilt by this import
    // Numbered once all lines are in, so a table the lines leave and come back to is numbered too.
    std::set<int> toNumber{currentPosition};
    bool kill = killFlag;
    for (const TextLine& raw : lines) {
        const std::string trimmed = trimBlanks(raw.text);
        if (!raw.readable) {
            report.rejected.push_back(trimmed);
            continue;
        }
        if (trimmed.empty() || isExportFrameLine(trimmed))
            continue;
        const std::optional<FormulaLine> line = splitFormulaLine(trimmed, LineSource::Import);
        if (!line) {
            report.rejected.push_back(trimmed);
            continue;
        }
        if (setsCarriedSense(*line)) {
            kill = *line->kill;
            killFlag = kill;
        }
        const int target = ordinalPosition(line->ordinal).value_or(previousTable);
        const std::string stored = translateExpression(line->expression);
        if (stored.empty())
            continue;
        if (!passesCharacterCheck(stored)) {
            report.rejected.push_back(stored);
            continue;
        }
        if (target != previousTable && !entered.contains(target)) {
            rebuildWithoutDuplicates(db, target, rebuildHook);
            entered.insert(target);
        }
        FormulaRecord record;
        record.gongshi = stored;
        record.gongshiCN = line->chinese;
        record.kill = line->kill.value_or(kill);
        insertFormula(db, target, record);
        toNumber.insert(target);
        ++report.stored;
        previousTable = target;
    }
    for (int position : toNumber)
        renumberFormulas(db, position);
    tx.commit();
    writeRejectedFile(report.rejectedFile, report.rejected);
    return report;
}

} // namespace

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
    record.gongshi = stored;
    record.gongshiCN = chinese;
    record.kill = line->kill.value_or(killFlag);
    record.rowId = insertFormula(db, position, record);
    return {record, std::move(compiled.program), std::nullopt};
}

ImportReport importFormulaText(Database& db, const std::filesystem::path& dataDir, std::string_view text,
                               int currentPosition, bool& killFlag, const RebuildHook& rebuildHook) {
    std::vector<TextLine> lines;
    for (std::string& line : splitLines(text))
        lines.push_back({std::move(line), true});
    return importLines(db, dataDir, lines, currentPosition, killFlag, rebuildHook);
}

ImportReport importFormulaFile(Database& db, const std::filesystem::path& dataDir, const std::filesystem::path& file,
                               int currentPosition, bool& killFlag, const RebuildHook& rebuildHook) {
    return importLines(db, dataDir, decodeTextLines(readFileBytes(file)), currentPosition, killFlag, rebuildHook);
}

} // namespace kestrel
