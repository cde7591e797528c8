#pragma once
// CSV as the CLI writes it: UTF-8, comma-separated, booleans as 1/0, a field quoted only when it
// holds a comma, a quote or a line break.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::cli {

class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {}

    CsvWriter& field(std::string_view text);
    // Without this a string literal would pick the bool overload.
    CsvWriter& field(const char* text) { return field(std::string_view(text)); }
    CsvWriter& field(long long value);
    CsvWriter& field(int value) { return field(static_cast<long long>(value)); }
    CsvWriter& field(bool value) { return field(static_cast<long long>(value ? 1 : 0)); }
    CsvWriter& empty() { return field(std::string_view()); }
    void endRow();
    void row(const std::vector<std::string>& fields);

private:
    std::ostream& out_;
    bool first_ = true;
};

std::string csvEscape(std::string_view text);

// A correct rate as every verb prints it: four decimals ("93.3333").
std::string fixedRate(float rate);
// Any percentage the same way ("93.3333", "-1.2500").
std::string fixedPercent(double value);
// A probability with six significant digits ("0.152301", "3.1e-07").
std::string probabilityText(double p);

} // namespace kestrel::cli
