/*
 * Writes CSV field by field: each field is escaped and, after the first of a row, preceded by a
 * comma, and endRow resets that for the next row.
 */
#include "cli/csv.h"

#include <cstdio>
#include <ostream>

namespace kestrel::cli {

std::string csvEscape(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // Each quote is doubled inside the surrounding quotes: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string fixedRate(float rate) {
    return fixedPercent(static_cast<double>(rate));
}

std::string fixedPercent(double value) {
    char text[32];
    // Four decimals, so 93.33333 gives "93.3333".
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string probabilityText(double p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", p);
    return text;
}

CsvWriter& CsvWriter::field(std::string_view text) {
    if (!first_)
        out_ << ',';
    out_ << csvEscape(text);
    first_ = false;
    return *this;
}

CsvWriter& CsvWriter::field(long long value) {
    // Integers go through the text overload and are never quoted, as digits and a minus sign need
    // no escaping.
    return field(std::string_view(std::to_string(value)));
}

void CsvWriter::endRow() {
    out_ << '\n';
    first_ = true;
}

void CsvWriter::row(const std::vector<std::string>& fields) {
    for (const std::string& f : fields)
        field(f);
    endRow();
}

} // namespace kestrel::cli
