/*
 * Turns the windows' lists into Sheet values, a header and rows of cells, for the workbook writer.
 * A row may be shorter than the header; the writer reads its missing cells as empty.
 */
#include "core/export/list_sheets.h"

#include "core/game/attributes.h"

#include <charconv>

namespace kestrel {
namespace {

SheetCell textCell(std::string_view text) {
    return SheetCell::text(std::string(text));
}

// A whole number shown as text goes in as a number; any other text as it is.
SheetCell valueCell(const std::string& value, CellFill fill = CellFill::None) {
    int number = 0;
    // The whole text must parse as an int: "12" and "-3" become numbers, while " 12", "12a", "+5"
    // and a value outside int's range stay text.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (!value.empty() && error == std::errc() && end == value.data() + value.size())
        return SheetCell::number(number, fill);
    // An empty value becomes a blank cell that keeps its fill.
    if (value.empty())
        return SheetCell{{}, fill};
    return SheetCell::text(value, fill);
}

} // namespace

Sheet formulaListSheet(const FormulaList& list, std::string_view caption, bool chineseForm, bool weighted) {
    Sheet sheet;
    // Every header column is written, including result columns that unevaluated rows leave empty.
    for (int c = 0; c < kListColumnCount; ++c)
        sheet.header.emplace_back(listColumnHeader(c, weighted));
    sheet.rows.reserve(static_cast<std::size_t>(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        const FormulaRecord& f = list.formulaAtRow(row);
        std::vector<SheetCell>& cells = sheet.rows.emplace_back();
        cells = {SheetCell::number(row + 1), textCell(chineseForm ? f.chinese : f.code), textCell(caption),
                 textCell(senseWord(f.kill))};
        const FormulaList::Result& r = list.resultAtRow(row);
        // A formula not yet evaluated gets only its first four cells; its result columns stay
        // empty.
        if (!r.evaluated)
            continue;
        const FormulaScore& score = r.statistics.score;
        cells.push_back(valueCell(r.value));
        cells.push_back(SheetCell::text(r.rate));
        for (int run : {score.longestWrong, score.longestRight, score.lastWrong, score.lastRight})
            cells.push_back(SheetCell::number(run));
    }
    return sheet;
}

std::vector<Sheet> errorValueSheets(const ErrorValues& values) {
    std::vector<Sheet> sheets;
    for (const ErrorValueTab& tab : values.tabs) {
        Sheet& sheet = sheets.emplace_back();
        // Named after the position's number, such as "第1", as the tabs are.
        sheet.name = "第" + std::to_string(tab.position);
        sheet.header = {"排序序号", "号码", "杀留Err值（公式错误值）"};
        int k = 0;
        // Ranks count from 1 in the order tab.ranked already holds.
        for (const RankedNumber& n : tab.ranked)
            sheet.rows.push_back({SheetCell::number(++k), SheetCell::number(n.number), SheetCell::number(n.total)});
    }
    return sheets;
}

Sheet detailListSheet(std::span<const CountedFormula> counted) {
    Sheet sheet;
    sheet.header.assign(std::begin(kDetailListHeaders), std::end(kDetailListHeaders));
    int i = 0;
    for (const CountedFormula& c : counted)
        sheet.rows.push_back({SheetCell::number(++i), SheetCell::text(c.formula.chinese),
                              textCell(positionOrdinal(c.position)), textCell(senseWord(c.formula.kill)),
                              SheetCell::number(c.number)});
    return sheet;
}

Sheet stepsSheet(std::string_view formulaChinese, std::span<const FormulaStep> steps) {
    Sheet sheet;
    sheet.header = {"期号", "当期号码", std::string(formulaChinese), "计算值(算下期)"};
    sheet.rows.reserve(steps.size());
    for (const FormulaStep& step : steps) {
        std::vector<SheetCell>& cells = sheet.rows.emplace_back();
        cells = {SheetCell::number(step.period), SheetCell::text(drawnNumbersText(step.numbers)),
                 SheetCell::text(step.text)};
        // A step without a value leaves its row with three cells.
        if (step.value)
            cells.push_back(SheetCell::number(*step.value));
    }
    return sheet;
}

Sheet historyListSheet(const HistoryList& list) {
    Sheet sheet;
    const int columns = list.columnCount();
    for (int c = 0; c < columns; ++c)
        sheet.header.push_back(list.header(c));
    sheet.rows.reserve(list.rows().size());
    for (std::size_t row = 0; row < list.rows().size(); ++row) {
        std::vector<SheetCell>& cells = sheet.rows.emplace_back();
        cells.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            cells.push_back(valueCell(list.text(row, c), list.isHighlighted(row, c) ? CellFill::Blue : CellFill::None));
    }
    return sheet;
}

} // namespace kestrel
