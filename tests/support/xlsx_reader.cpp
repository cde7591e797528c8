/*
 * Reads an xlsx file back for tests with plain string searches instead of an XML parser. zipPart
 * finds a named part through the zip's central directory and inflates it with zlib. The
 * constructor reads the shared strings, maps each cell style to its fill's ARGB through
 * styles.xml, then reads every sheet listed in workbook.xml into a map keyed by cell reference.
 * Sheets are taken from sheetN.xml by their position in that list. The accessors only read these
 * maps; row, lastRow and lastColumn derive their bounds from the written references.
 */
#include "support/xlsx_reader.h"

#include "core/text/text_file.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace kestrel::test {
namespace {

// Reads a little-endian integer of size bytes: 0x34 0x12 gives 0x1234. Reading past the end
// throws.
std::uint32_t le(std::string_view bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size())
        throw std::runtime_error("zip: truncated");
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Negative window bits tell zlib to expect raw deflate without a header, as zip stores it. The
// output is sized to the uncompressed size from the directory, and the single Z_FINISH call must
// reach the stream's end or the read throws.
std::string inflateRaw(std::string_view packed, std::size_t size) {
    std::string out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::runtime_error("zip: inflateInit2");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error("zip: inflate");
    return out;
}

// The value of attribute name in the tag text, empty when absent.
std::string attribute(std::string_view tag, std::string_view name) {
    // The leading space and the trailing =" stop a name from matching the end of a longer one;
    // "Id" would otherwise match inside fillId="3".
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + key.size();
    // The value runs up to the next quote.
    return std::string(tag.substr(start, tag.find('"', start) - start));
}

// Only the five named entities are replaced; any other & sequence is copied as it is.
std::string unescape(std::string_view text) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities)
            if (text.substr(i).starts_with(entity)) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The texts of every element <open…>…</close> in xml, in order, without the tags themselves.
std::vector<std::string> elements(std::string_view xml, std::string_view open, std::string_view close) {
    std::vector<std::string> found;
    // Each result starts at the opening tag, so callers can read its attributes. A self-closing
    // element yields just its tag. Patterns with a trailing space, such as "<c ", do not match
    // longer tag names like <cols>.
    for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const std::size_t tagEnd = xml.find('>', at);
        if (xml[tagEnd - 1] == '/') {
            found.emplace_back(xml.substr(at, tagEnd + 1 - at));
            continue;
        }
        const std::size_t end = xml.find(close, tagEnd);
        found.emplace_back(xml.substr(at, end - at));
    }
    return found;
}

// The text inside the first <t> or <t …> of xml.
std::string textOf(std::string_view xml) {
    // Only the first <t is used, which is the whole text of a plain shared or inline string.
    const std::size_t open = xml.find("<t");
    if (open == std::string_view::npos)
        return {};
    const std::size_t start = xml.find('>', open) + 1;
    return unescape(xml.substr(start, xml.find("</t>", start) - start));
}

// Letters count in base 26 without a zero digit, stopping at the first non-letter: "AA3" gives 1 ×
// 26 + 1 = 27.
int columnOf(const std::string& ref) {
    int column = 0;
    for (char c : ref) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + (c - 'A' + 1);
    }
    return column;
}

int rowOf(const std::string& ref) {
    // The row is the number from the first digit on: "AA3" gives 3.
    return std::stoi(ref.substr(ref.find_first_of("0123456789")));
}

} // namespace

std::string zipPart(const std::filesystem::path& file, std::string_view name) {
    const std::string zip = readFileBytes(file);
    const std::string_view bytes(zip);
    // Finds the end-of-central-directory record by its signature, searching from the back. Offset
    // 10 holds the number of entries and offset 16 where the directory starts.
    const std::size_t end = bytes.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string_view::npos)
        throw std::runtime_error("zip: no central directory in " + file.string());
    const std::size_t entries = le(bytes, end + 10, 2);
    std::size_t at = le(bytes, end + 16, 4);
    // Each central directory header holds the method at 10, the compressed and uncompressed sizes
    // at 20 and 24, and the name, extra and comment lengths at 28, 30 and 32. The local header's
    // offset is at 42 and the name starts at 46.
    for (std::size_t e = 0; e < entries; ++e) {
        const std::uint32_t method = le(bytes, at + 10, 2);
        const std::uint32_t packedSize = le(bytes, at + 20, 4);
        const std::uint32_t size = le(bytes, at + 24, 4);
        const std::uint32_t nameSize = le(bytes, at + 28, 2);
        const std::uint32_t extraSize = le(bytes, at + 30, 2);
        const std::uint32_t commentSize = le(bytes, at + 32, 2);
        const std::uint32_t local = le(bytes, at + 42, 4);
        if (bytes.substr(at + 46, nameSize) == name) {
            // The data follows the 30-byte local header and that header's own name and extra
            // fields, whose lengths are read from the local header itself.
            const std::size_t data = local + 30 + le(bytes, local + 26, 2) + le(bytes, local + 28, 2);
            const std::string_view packed = bytes.substr(data, packedSize);
            // Method 0 means stored and is copied as it is; anything else is inflated.
            return method == 0 ? std::string(packed) : inflateRaw(packed, size);
        }
        // Skips to the next header past this one's variable-length fields.
        at += 46 + nameSize + extraSize + commentSize;
    }
    throw std::runtime_error("zip: no part " + std::string(name) + " in " + file.string());
}

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& file) {
    std::vector<std::string> shared;
    // A workbook without sharedStrings.xml simply leaves the list empty.
    try {
        for (const std::string& item : elements(zipPart(file, "xl/sharedStrings.xml"), "<si>", "</si>"))
            shared.push_back(textOf(item));
    } catch (const std::runtime_error&) {
        // Inline strings only.
    }
    const std::string styles = zipPart(file, "xl/styles.xml");
    std::vector<std::string> fills;
    // Fills are kept in order, so a fillId indexes them; a fill without fgColor gets an empty
    // colour.
    for (const std::string& fill : elements(styles, "<fill>", "</fill>")) {
        const std::size_t colour = fill.find("<fgColor");
        fills.push_back(colour == std::string::npos ? std::string() : attribute(fill.substr(colour), "rgb"));
    }
    // Only the xf entries inside cellXfs are taken, because a cell's s attribute indexes that
    // list.
    const std::string_view cellXfs = std::string_view(styles).substr(styles.find("<cellXfs"));
    std::vector<std::string> xfFills;
    for (const std::string& xf : elements(cellXfs.substr(0, cellXfs.find("</cellXfs>")), "<xf ", "</xf>")) {
        const std::string fillId = attribute(xf, "fillId");
        xfFills.push_back(fillId.empty() ? std::string() : fills.at(std::stoul(fillId)));
    }

    const std::string workbook = zipPart(file, "xl/workbook.xml");
    for (const std::string& sheet : elements(workbook, "<sheet ", "</sheet>")) {
        names_.push_back(unescape(attribute(sheet, "name")));
        // The sheet file comes from the sheet's position in the list: the second sheet is read
        // from sheet2.xml.
        const std::string xml = zipPart(file, "xl/worksheets/sheet" + std::to_string(names_.size()) + ".xml");
        std::map<std::string, XlsxCell>& cells = sheets_.emplace_back();
        for (const std::string& c : elements(xml, "<c ", "</c>")) {
            // Attributes are read from the opening tag only, so attributes of inner elements
            // cannot match.
            const std::string tag = c.substr(0, c.find('>'));
            XlsxCell cell;
            const std::string type = attribute(tag, "t");
            // Inline and formula strings take their <t> text. Type "s" looks up the shared string
            // by index. Anything else keeps the raw <v> text, or an empty value when there is
            // none.
            if (type == "inlineStr" || type == "str") {
                cell.value = textOf(c);
                cell.text = true;
            } else if (type == "s") {
                const std::size_t v = c.find("<v>") + 3;
                cell.value = shared.at(std::stoul(c.substr(v, c.find("</v>") - v)));
                cell.text = true;
            } else if (const std::size_t v = c.find("<v>"); v != std::string::npos) {
                cell.value = c.substr(v + 3, c.find("</v>") - v - 3);
            }
            if (const std::string style = attribute(tag, "s"); !style.empty())
                cell.fill = xfFills.at(std::stoul(style));
            // A styled cell with no value is still stored under its reference.
            cells[attribute(tag, "r")] = cell;
        }
    }
}

std::string XlsxWorkbook::value(std::size_t sheet, const std::string& ref) const {
    const auto& all = cells(sheet);
    const auto found = all.find(ref);
    return found == all.end() ? std::string() : found->second.value;
}

std::string XlsxWorkbook::fill(std::size_t sheet, const std::string& ref) const {
    const auto& all = cells(sheet);
    const auto found = all.find(ref);
    return found == all.end() ? std::string() : found->second.fill;
}

// Every row spans columns 1 to the sheet's last written column, with empty strings where no cell
// was written.
std::vector<std::string> XlsxWorkbook::row(std::size_t sheet, int row) const {
    std::vector<std::string> values;
    for (int c = 1; c <= lastColumn(sheet); ++c)
        values.push_back(value(sheet, cellRef(row, c)));
    return values;
}

int XlsxWorkbook::lastRow(std::size_t sheet) const {
    int last = 0;
    for (const auto& [ref, cell] : cells(sheet))
        last = std::max(last, rowOf(ref));
    return last;
}

int XlsxWorkbook::lastColumn(std::size_t sheet) const {
    int last = 0;
    for (const auto& [ref, cell] : cells(sheet))
        last = std::max(last, columnOf(ref));
    return last;
}

std::string cellRef(int row, int column) {
    std::string letters;
    // Bijective base 26 from the right: 27 gives 'A' with 1 left over, then 'A', so "AA"; 28 gives
    // "AB".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

} // namespace kestrel::test
