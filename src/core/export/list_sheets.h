#pragma once
// The lists of the windows as sheets, cell for cell as the windows show them: the formula list
// (without its hidden idx column), the error values of every position, the detailed result
// list, a formula's calculation steps and the history list. Numbers go in as numbers, so that the spreadsheet program
// can count with them.

#include "core/analysis/error_values.h"
#include "core/analysis/history_list.h"
#include "core/analysis/prediction.h"
#include "core/book/formula_list.h"
#include "core/evaluate/formula_steps.h"
#include "core/export/spreadsheet.h"

#include <span>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr const char* kDetailListHeaders[] = {"序号", "公式", "类型", "生杀", "结果"};

// The list's rows in the order shown; caption is the position's ("第一"), the formula in its
// Chinese form or its stored one.
Sheet formulaListSheet(const FormulaList& list, std::string_view caption, bool chineseForm, bool weighted);

// One sheet per position, named as its tab ("第1"): 排序序号, 号码 and 杀留Err值 of the numbers
// in rank order (ascending error value, ties by number).
std::vector<Sheet> errorValueSheets(const ErrorValues& values);

// The formulas the calculation counted, numbered 1, 2, … in the order counted.
Sheet detailListSheet(std::span<const CountedFormula> counted);

// 期号, 当期号码, the steps' text under the formula's Chinese form, and 计算值(算下期); a period
// without a value leaves its cell empty.
Sheet stepsSheet(std::string_view formulaChinese, std::span<const FormulaStep> steps);

// Every column of the list with its header; the cells holding the drawn number are blue.
Sheet historyListSheet(const HistoryList& list);

} // namespace kestrel
