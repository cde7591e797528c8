#pragma once
// A handful of sample formulas per position for the demonstration data directory.

#include "core/formula/formula_record.h"

#include <vector>

namespace kestrel {

// Formula rows for position 1..5: Chinese line, stored form and sense, idx 1..n.
std::vector<FormulaRecord> sampleFormulas(int position);

} // namespace kestrel
