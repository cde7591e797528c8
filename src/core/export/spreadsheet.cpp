/*
 * Writes sheets into an .xlsx workbook with libxlsxwriter. writeWorkbook checks every sheet's size
 * first. It then builds the workbook in a temporary file that replaceFileWith puts in place of the
 * target, and rethrows any failure as FileWriteError naming the target. Workbook owns the library
 * handle and writes cells row by row in constant-memory mode. HeldSheet lets a prebuilt Sheet be
 * read through the same SheetSource interface as sheets made on demand.
 */
#include "core/export/spreadsheet.h"

#include "core/store/file_replace.h"
#include "core/text/write_failure.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <xlsxwriter.h>

namespace kestrel {
namespace {

// A Sheet as a source: the header texts, then the rows.
class HeldSheet final : public SheetSource {
public:
    // Ragged rows are allowed: the width is the widest of the header and the rows, and missing
    // cells read as empty.
    explicit HeldSheet(const Sheet& sheet) : sheet_(sheet) {
        columns_ = sheet.header.size();
        for (const auto& row : sheet.rows)
            columns_ = std::max(columns_, row.size());
    }
    std::string_view name() const override { return sheet_.name; }
    std::size_t rowCount() const override { return sheet_.rows.size() + 1; }
    std::size_t columnCount() const override { return columns_; }
    SheetCell cell(std::size_t row, std::size_t column) const override {
        if (row == 0)
            return column < sheet_.header.size() ? SheetCell::text(sheet_.header[column]) : SheetCell{};
        const std::vector<SheetCell>& cells = sheet_.rows[row - 1];
        return column < cells.size() ? cells[column] : SheetCell{};
    }

private:
    const Sheet& sheet_;
    std::size_t columns_ = 0;
};

// Why the library failed, in the user's words: a text too long for a cell, the system's cause of
// a failed file operation (systemError, from errno right after the call; 0 when none was read),
// else the library's own text.
std::string libraryReason(lxw_error error, int systemError) {
    switch (error) {
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return "单元格中的文字超过32767个字符";
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // For file errors, the errno read right after the call gives the cause when there is one;
        // otherwise this falls through to the library's text.
        if (systemError != 0)
            return writeFailureReason({systemError, std::generic_category()});
        [[fallthrough]];
    default:
        return lxw_strerror(error);
    }
}

// One workbook being written, rows in order (the library keeps only the current row in memory).
class Workbook {
public:
    explicit Workbook(const std::filesystem::path& file) : file_(file) {
        lxw_workbook_options options{};
        // In constant-memory mode rows must be written in increasing order, which add keeps by
        // going row by row, column by column.
        options.constant_memory = LXW_TRUE;
        book_ = workbook_new_opt(file.c_str(), &options);
        // A missing workbook is reported as lack of memory, with no system cause.
        if (!book_)
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
        // Two fills made once per workbook and shared by every cell that uses them.
        blue_ = filled(0x0000FF);
        green_ = filled(0x00FF00);
    }
    ~Workbook() {
        if (book_)
            lxw_workbook_free(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    void add(const SheetSource& source) {
        const std::string name(source.name());
        // Cleared first, so a nonzero errno after the call comes from this call.
        errno = 0;
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
        // A failed sheet is reported as a temporary-file failure, with the errno just read.
        if (!sheet)
            fail(LXW_ERROR_CREATING_TMPFILE, errno);
        const std::size_t rows = source.rowCount();
        const std::size_t columns = source.columnCount();
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < columns; ++c)
                write(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), source.cell(r, c));
    }

    void close() {
        lxw_workbook* book = book_;
        book_ = nullptr; // freed by the close, whatever it returns
        errno = 0;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            fail(error, errno);
    }

private:
    [[noreturn]] void fail(lxw_error error, int systemError) const {
        throw FileWriteError(file_, libraryReason(error, systemError));
    }

    // A cell's write fails only for what the cell holds: the library reports a failed write of the
    // rows before it at the close.
    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            fail(error, 0);
    }

    lxw_format* filled(lxw_color_t colour) {
        lxw_format* format = workbook_add_format(book_);
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, colour);
        return format;
    }

    lxw_format* formatOf(CellFill fill) const {
        switch (fill) {
        case CellFill::Blue:
            return blue_;
        case CellFill::Green:
            return green_;
        default:
            return nullptr;
        }
    }

    void write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const SheetCell& cell) {
        lxw_format* format = formatOf(cell.fill);
        // Numbers go in as numbers and non-empty text as text. An empty cell is written as a blank
        // only when it has a fill; otherwise it is left out.
        if (const auto* number = std::get_if<double>(&cell.value))
            check(worksheet_write_number(sheet, row, column, *number, format));
        else if (const auto* text = std::get_if<std::string>(&cell.value); text && !text->empty())
            check(worksheet_write_string(sheet, row, column, text->c_str(), format));
        else if (format)
            check(worksheet_write_blank(sheet, row, column, format));
    }

    std::filesystem::path file_;
    lxw_workbook* book_ = nullptr;
    lxw_format* blue_ = nullptr;
    lxw_format* green_ = nullptr;
};

} // namespace

void checkSheetSize(std::string_view name, std::size_t rows, std::size_t columns) {
    // Either limit alone rejects the sheet; the message gives the sheet's size and both limits.
    if (rows > kSheetRowLimit || columns > kSheetColumnLimit)
        throw std::runtime_error("工作表“" + std::string(name) + "”有" + std::to_string(rows) + "行" +
                                 std::to_string(columns) + "列，超出了一张工作表最多" + std::to_string(kSheetRowLimit) +
                                 "行" + std::to_string(kSheetColumnLimit) + "列的限制，无法导出");
}

void writeWorkbook(const std::filesystem::path& target, std::span<const SheetSource* const> sheets) {
    // Sizes are checked before replaceFileWith is called, so an oversized sheet throws
    // std::runtime_error rather than FileWriteError, and nothing is written.
    for (const SheetSource* sheet : sheets)
        checkSheetSize(sheet->name(), sheet->rowCount(), sheet->columnCount());
    try {
        replaceFileWith(target, [&](const std::filesystem::path& temporary) {
            Workbook book(temporary);
            for (const SheetSource* sheet : sheets)
                book.add(*sheet);
            // With no sheets, the workbook still gets one empty sheet.
            if (sheets.empty())
                book.add(HeldSheet(Sheet{}));
            book.close();
        });
    } catch (const FileWriteError& e) {
        // The file the user asked for, whichever of the two files failed.
        throw FileWriteError(target, e.reason());
    } catch (const std::exception& e) {
        // Any other exception raised while writing or replacing is reported as FileWriteError on
        // the target, with its what() text.
        throw FileWriteError(target, e.what());
    }
}

void writeWorkbook(const std::filesystem::path& target, const SheetSource& sheet) {
    const SheetSource* one[] = {&sheet};
    writeWorkbook(target, one);
}

void writeWorkbook(const std::filesystem::path& target, std::span<const Sheet> sheets) {
    // held is built in one step and never grows, so the pointers in sources stay valid. Each
    // HeldSheet refers to a Sheet of the span for the duration of the call.
    std::vector<HeldSheet> held(sheets.begin(), sheets.end());
    std::vector<const SheetSource*> sources;
    for (const HeldSheet& s : held)
        sources.push_back(&s);
    writeWorkbook(target, sources);
}

void writeWorkbook(const std::filesystem::path& target, const Sheet& sheet) {
    writeWorkbook(target, std::span(&sheet, 1));
}

} // namespace kestrel
