/*
 * Writes draws as CSV rows: the period, then each attribute value in the record's order, under a
 * header of the attribute codes.
 */
#include "cli/draw_csv.h"

namespace kestrel::cli {

void writeDrawCsvHeader(CsvWriter& csv) {
    csv.field("strQQH");
    for (const Attribute& a : attributes())
        csv.field(a.code);
    csv.endRow();
}

void writeDrawCsvRow(CsvWriter& csv, const DrawRecord& record) {
    csv.field(record.period);
    for (std::int32_t v : record.values)
        csv.field(v);
    csv.endRow();
}

} // namespace kestrel::cli
