/*
 * Writes the formula list as a text file and recognizes the frame that file puts around the
 * formulas. formulaExportText builds the whole text with CRLF endings: the title and contact
 * lines, a blank line, then one line per formula with its last run of rights, and a counted
 * separator after every block and once more at the end. isExportFrameLine matches that frame so
 * the import skips it, while splitFormulaLine drops the 连准 note, so an exported file reads back as
 * its formulas.
 */
#include "core/formula/formula_export.h"

#include "core/text/text_file.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kDash = "\u2014";
constexpr int kSpacesBeforeRun = 11;
constexpr int kDashesInSeparator = 12;

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string separatorLine(std::size_t count) {
    return std::to_string(count) + repeated(kDash, kDashesInSeparator) + std::string(kExportCredit);
}

} // namespace

std::string formulaExportText(std::span<const ExportLine> lines) {
    constexpr std::string_view kEnd = "\r\n";
    std::string text = std::string(kExportTitleLine) + std::string(kEnd);
    for (std::string_view contact : kExportContactLines)
        text += std::string(contact) + std::string(kEnd);
    text += kEnd;
    std::size_t count = 0;
    for (const ExportLine& line : lines) {
        text += line.chinese + repeated(kIdeographicSpace, kSpacesBeforeRun) + "连准：" +
                std::to_string(line.lastRight) + "期" + std::string(kEnd);
        // count is incremented before the test, so each separator shows how many formula lines
        // have been written so far, not which block it closes.
        if (++count % kExportLinesPerBlock == 0)
            text += separatorLine(count) + std::string(kEnd);
    }
    text += separatorLine(count) + std::string(kEnd);
    return text;
}

std::string formulaExportFileName(std::int32_t nextPeriod) {
    return std::to_string(nextPeriod) + "期11选5公式.txt";
}

std::filesystem::path writeFormulaExport(const std::filesystem::path& dataDir, std::int32_t nextPeriod,
                                         std::span<const ExportLine> lines) {
    const std::filesystem::path path = dataDir / formulaExportFileName(nextPeriod);
    writeFileBytes(path, formulaExportText(lines));
    return path;
}

bool isExportFrameLine(std::string_view line) {
    if (line == kExportTitleLine)
        return true;
    if (std::find(std::begin(kExportContactLines), std::end(kExportContactLines), line) !=
        std::end(kExportContactLines))
        return true;
    // digits is the length of the leading digit run: 0 means the line has no count and npos means
    // it is nothing but digits, and both are refused.
    const std::size_t digits = line.find_first_not_of("0123456789");
    return digits != 0 && digits != std::string_view::npos &&
           line.substr(digits) == repeated(kDash, kDashesInSeparator) + std::string(kExportCredit);
}

} // namespace kestrel
