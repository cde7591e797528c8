#include "core/online/formula_download.h"

#include "core/store/database.h"
#include "core/text/text_file.h"
#include "core/text/utf8_text.h"

#include <algorithm>
#include <stdexcept>

namespace kestrel {
namespace {

// The file's lines go into the book in place of its formulas: duplicates kept, rejected lines
// only counted.
FormulaReading downloadReading() {
    return {false, true, {}};
}

FormulaUpdateOutcome unchanged(std::string detail, const char* message = kFormulaUpdateFailedMessage) {
    FormulaUpdateOutcome outcome;
    outcome.message = message;
    outcome.detail = std::move(detail);
    return outcome;
}

std::string storedMessage(const ImportReport& report) {
    std::string text = "公式在线更新完成，共保存" + std::to_string(report.stored) + "条公式（";
    for (int p = 1; p <= kPositionCount; ++p) {
        text += std::string(p > 1 ? "，" : "") + std::string(positionOrdinal(p)) + "类" +
                std::to_string(report.storedByPosition[static_cast<std::size_t>(p - 1)]) + "条";
    }
    return text + "）";
}

} // namespace

bool isHtmlDocument(std::string_view body) {
    body = withoutByteOrderMark(body);
    const std::size_t start = body.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string_view::npos)
        return false;
    body.remove_prefix(start);
    const auto startsWith = [body](std::string_view prefix) {
        return equalsIgnoringAsciiCase(body.substr(0, prefix.size()), prefix);
    };
    return startsWith("<!doctype") || startsWith("<html");
}

bool isBinaryData(std::string_view body) {
    return std::any_of(body.begin(), body.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v';
    });
}

FormulaUpdateOutcome storeDownloadedFormulas(Database& db, const std::filesystem::path& dataDir,
                                             const FetchReply& reply, int currentPosition, bool& killFlag) {
    if (!reply.ok)
        return unchanged(reply.error);
    // The copy is the user's to look at; the book is read from the bytes in hand, so a copy that
    // cannot be written only costs the copy.
    std::string copyFailure;
    try {
        writeFileBytes(dataDir / kFormulaDownloadFileName, reply.body);
    } catch (const std::exception& e) {
        copyFailure = e.what();
    }
    if (reply.body.size() < kFormulaDownloadMinimumBytes)
        return unchanged("下载的文件只有" + std::to_string(reply.body.size()) + "字节，不是完整的公式文件");

    // An error page of the server or a binary file is no formula file, however many of its lines
    // might pass for formulas (any 8 characters read as a bracket and an expression).
    if (isHtmlDocument(reply.body))
        return unchanged("下载到的是一个网页，不是公式文件，请检查公式下载网址");
    if (isBinaryData(reply.body))
        return unchanged("下载到的不是文本文件，不是公式文件，请检查公式下载网址");

    FormulaUpdateOutcome outcome;
    try {
        outcome.report =
            readFormulaLines(db, decodeTextLines(reply.body), currentPosition, killFlag, downloadReading());
    } catch (const std::exception& e) {
        return unchanged(e.what(), "公式未能保存，软件中的公式没有改变");
    }
    if (outcome.report.stored == 0)
        return unchanged("下载的文件中没有可以识别的公式");
    outcome.replaced = true;
    outcome.message = storedMessage(outcome.report);
    if (!copyFailure.empty())
        outcome.message +=
            "\n（下载的文件未能另存为" + std::string(kFormulaDownloadFileName) + "：" + copyFailure + "）";
    return outcome;
}

FormulaUpdateOutcome formulaUrlMissing() {
    return unchanged({}, kFormulaUrlMissingMessage);
}

FormulaUpdateOutcome formulaUpdateFailed(std::string detail) {
    return unchanged(std::move(detail));
}

} // namespace kestrel
