#pragma once
// Draws as CSV: "strQQH" followed by the 88 attribute codes in attribute-list order.

#include "cli/csv.h"
#include "core/game/draw_record.h"

namespace kestrel::cli {

void writeDrawCsvHeader(CsvWriter& csv);
void writeDrawCsvRow(CsvWriter& csv, const DrawRecord& record);

} // namespace kestrel::cli
