#pragma once
// "公式在线更新": a formula file published on a download server becomes the formula book. The
// file is read as a formula text file is, without removing duplicates and without the file of
// rejected lines, and the book is replaced only when the file gives at least one formula.

#include "core/formula/formula_entry.h"
#include "core/online/page_fetcher.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

class Database;

inline constexpr const char* kFormulaUpdateTitle = "公式在线更新";
inline constexpr const char* kFormulaUpdateFailedMessage = "公式下载失败，软件中的公式没有改变";
inline constexpr const char* kFormulaUrlMissingMessage = "请先在软件设置中填写公式下载网址";
// The downloaded file as it came, in the data directory, replaced by every download.
inline constexpr const char* kFormulaDownloadFileName = "VORTAQ.txt";
// A shorter file is an error page or a cut-off download, never a formula list.
inline constexpr std::size_t kFormulaDownloadMinimumBytes = 1025;

struct FormulaUpdateOutcome {
    bool replaced = false; // the book now holds the downloaded formulas
    ImportReport report;   // what was stored, by position
    std::string message;   // what to tell the user (title kFormulaUpdateTitle)
    std::string detail;    // why nothing was stored, when it was not; else empty
};

// Stores a downloaded formula file: the body of a good reply is written unchanged to
// dataDir/VORTAQ.txt; a failed reply, a body shorter than kFormulaDownloadMinimumBytes, an HTML
// document, binary data or a body without a formula that compiles leaves the book untouched. Otherwise the five tables are emptied and
// refilled from the file's lines in one transaction (see readFormulaLines), each line decoded as
// UTF-8, else GB18030; a line that gives no formula is passed over. killFlag is the sense the
// first bracket-form lines start with; it follows the file's suffix-form lines only when the
// book was replaced.
FormulaUpdateOutcome storeDownloadedFormulas(Database& db, const std::filesystem::path& dataDir,
                                             const FetchReply& reply, int currentPosition, bool& killFlag);

// Whether a download is an HTML document (after blanks and a byte-order mark, "<!DOCTYPE" or
// "<html" in any case): the server's error page rather than the formula file.
bool isHtmlDocument(std::string_view body);

// Whether a download holds control characters that no text file has (NUL and the other C0
// controls but tab, line and page breaks): neither UTF-8 nor GB18030 text uses those bytes.
bool isBinaryData(std::string_view body);

// The outcome of an update that could not start because no address is set.
FormulaUpdateOutcome formulaUrlMissing();
// The outcome of an update that failed before the book was replaced, and why.
FormulaUpdateOutcome formulaUpdateFailed(std::string detail);

} // namespace kestrel
