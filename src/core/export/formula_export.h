#pragma once
// The Chinese export files of the formula book and of the search window's list, in the data
// directory under the next period's name.

#include "core/formula/export_text.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kestrel {

// Each writes its export into dataDir under the next period's name (replacing an older file) and
// returns its path. Throws std::runtime_error when the file cannot be written.
std::filesystem::path writeFormulaExport(const std::filesystem::path& dataDir, std::int32_t nextPeriod,
                                         std::span<const ExportLine> lines);
std::filesystem::path writeSearchExport(const std::filesystem::path& dataDir, std::int32_t nextPeriod,
                                        std::span<const std::string> chineseLines);

} // namespace kestrel
