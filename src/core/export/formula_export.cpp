/*
 * Writes both Chinese exports the same way: the text is built, written under the next period's
 * export name in the data directory, and the path is returned.
 */
#include "core/export/formula_export.h"

#include "core/text/text_file.h"

namespace kestrel {
namespace {

std::filesystem::path writeExportFile(const std::filesystem::path& dataDir, std::int32_t nextPeriod,
                                      const std::string& text) {
    // Both exports take their name from formulaExportFileName, so for the same period the later
    // export replaces the earlier one.
    const std::filesystem::path path = dataDir / formulaExportFileName(nextPeriod);
    writeFileBytes(path, text);
    return path;
}

} // namespace

std::filesystem::path writeFormulaExport(const std::filesystem::path& dataDir, std::int32_t nextPeriod,
                                         std::span<const ExportLine> lines) {
    return writeExportFile(dataDir, nextPeriod, formulaExportText(lines));
}

std::filesystem::path writeSearchExport(const std::filesystem::path& dataDir, std::int32_t nextPeriod,
                                        std::span<const std::string> chineseLines) {
    return writeExportFile(dataDir, nextPeriod, searchExportText(chineseLines));
}

} // namespace kestrel
