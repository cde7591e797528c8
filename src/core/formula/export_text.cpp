/*
 * Builds the text of the two Chinese exports and recognises their frame lines when an export is
 * read back. Both exports go through framedText and differ only in the CountedLine separator they
 * pass, with formulaExportText also appending each formula's run. isExportFrameLine checks a line
 * against the same constants and separators, so the lines the writers emit and the lines the
 * reader skips come from one place.
 */
#include "core/formula/export_text.h"

#include <algorithm>
#include <vector>

namespace kestrel {
namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kDash = "\u2014";
constexpr std::string_view kLineEnd = "\r\n";
// Ideographic spaces placed between a formula's text and its "连准" run.
constexpr int kSpacesBeforeRun = 11;

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A separator line: a count between two fixed texts.
struct CountedLine {
    std::string before;
    std::string after;

    std::string text(std::size_t count) const { return before + std::to_string(count) + after; }
    // A line matches only if at least one digit stands between before and after and the rest
    // equals after exactly; a bare "50" fails because find_first_not_of returns npos.
    bool matches(std::string_view line) const {
        if (!line.starts_with(before))
            return false;
        line.remove_prefix(before.size());
        const std::size_t digits = line.find_first_not_of("0123456789");
        return digits != 0 && digits != std::string_view::npos && line.substr(digits) == after;
    }
};

// "50————————————以上公式由…导出"
const CountedLine& bookSeparator() {
    // Function-local statics build each separator once, on first use.
    static const CountedLine line{"", repeated(kDash, 12) + std::string(kExportCredit)};
    return line;
}

// "————————————50——————————————本公式由…生成" and the contact note
const CountedLine& searchSeparator() {
    static const CountedLine line{repeated(kDash, 12), repeated(kDash, 14) + std::string(kSearchExportCredit) +
                                                           std::string(kSearchExportContactNote)};
    return line;
}

// The frame both exports share: the header block, the entries with a separator after every 50th,
// and the separator once more with the number of entries.
std::string framedText(std::span<const std::string> entries, const CountedLine& separator) {
    std::string text = std::string(kExportTitleLine) + std::string(kLineEnd);
    for (std::string_view contact : kExportContactLines)
        text += std::string(contact) + std::string(kLineEnd);
    text += kLineEnd;
    // With 120 entries, separators showing 50 and 100 follow the 50th and 100th entries and one
    // showing 120 ends the text; with 100 entries the separator showing 100 appears twice; with
    // none, only a separator showing 0 follows the header.
    std::size_t count = 0;
    for (const std::string& entry : entries) {
        text += entry + std::string(kLineEnd);
        if (++count % kExportLinesPerBlock == 0)
            text += separator.text(count) + std::string(kLineEnd);
    }
    text += separator.text(count) + std::string(kLineEnd);
    return text;
}

} // namespace

std::string formulaExportText(std::span<const ExportLine> lines) {
    std::vector<std::string> entries;
    entries.reserve(lines.size());
    for (const ExportLine& line : lines)
        entries.push_back(line.chinese + repeated(kIdeographicSpace, kSpacesBeforeRun) + "连准：" +
                          std::to_string(line.lastRight) + "期");
    return framedText(entries, bookSeparator());
}

std::string searchExportText(std::span<const std::string> chineseLines) {
    return framedText(chineseLines, searchSeparator());
}

std::string formulaExportFileName(std::int32_t nextPeriod) {
    return std::to_string(nextPeriod) + "期11选5公式.txt";
}

// The line is compared whole, so surrounding spaces or a line end stop it from matching.
bool isExportFrameLine(std::string_view line) {
    if (line == kExportTitleLine)
        return true;
    if (std::find(std::begin(kExportContactLines), std::end(kExportContactLines), line) !=
        std::end(kExportContactLines))
        return true;
    return bookSeparator().matches(line) || searchSeparator().matches(line);
}

} // namespace kestrel
