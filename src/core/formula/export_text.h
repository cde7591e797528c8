#pragma once
// The text of the Chinese exports, which the import reads back: the formula book (a header block, one line per formula
// with its last run of right periods, "连准", and a separator line after every 50 formulas and at the end) and the
// search window's list (the same frame with separator lines of its own, the formulas bare).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr std::string_view kExportTitleLine = "本组公式由《11选5Quillmark》软件搜索而来";
inline constexpr std::string_view kExportContactLines[] = {
    "软件下载：请使用软件主窗口的“使用说明文档下载”按钮获取最新版本和使用说明",
    "联系方式：单机软件，所有历史号码和公式只保存在您自己的电脑上",
};
inline constexpr std::string_view kExportCredit = "以上公式由《11选5Quillmark》软件导出";
inline constexpr std::string_view kSearchExportCredit = "本公式由《11选5Quillmark》生成";
inline constexpr std::string_view kSearchExportContactNote =
    "（最新版本和使用说明见软件主窗口的“使用说明文档下载”按钮）";
inline constexpr int kExportLinesPerBlock = 50;

struct ExportLine {
    std::string chinese; // chinese
    int lastRight = 0;   // 最后连对, written as 连准
};

// The whole file text of the book export, CRLF line ends.
std::string formulaExportText(std::span<const ExportLine> lines);

// The whole file text of the search list's export, CRLF line ends.
std::string searchExportText(std::span<const std::string> chineseLines);

// next period + "期11选5公式.txt"
std::string formulaExportFileName(std::int32_t nextPeriod);

// True for the header and separator lines either export writes, so that reading an export back
// does not take them for formulas.
bool isExportFrameLine(std::string_view trimmedLine);

} // namespace kestrel
