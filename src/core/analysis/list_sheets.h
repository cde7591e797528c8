#pragma once
// The lists of the windows as sheets, cell for cell as the windows show them: the formula list
// (without its hidden idx column), the error values of every position and the detailed result
// list. Numbers go in as numbers, so that the spreadsheet program can count with them.

#include "core/analysis/error_values.h"
#include "core/analysis/prediction.h"
#include "core/analysis/spreadsheet.h"
#include "core/evaluate/formula_list.h"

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

} // namespace kestrel
