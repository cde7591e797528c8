#include "core/online/page_text.h"

#include "core/text/text_encoding.h"

#include <algorithm>
#include <gumbo.h>
#include <memory>

namespace kestrel {
namespace {

bool isHtml(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool isCell(const GumboNode* node) {
    return isHtml(node, GUMBO_TAG_TD) || isHtml(node, GUMBO_TAG_TH);
}

bool isTableSection(const GumboNode* node) {
    return isHtml(node, GUMBO_TAG_TBODY) || isHtml(node, GUMBO_TAG_THEAD) || isHtml(node, GUMBO_TAG_TFOOT);
}

const GumboVector& childrenOf(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// Elements a browser does not render, so their text never reaches innerText.
bool isUnrendered(const GumboNode* node) {
    switch (node->v.element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT: // a browser that runs scripts does not show it
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_IFRAME:
        return true;
    default:
        return gumbo_get_attribute(&node->v.element.attributes, "hidden") != nullptr;
    }
}

// The line breaks a browser puts around an element of the default style sheet: 2 for a
// paragraph, 1 for any other block, 0 for an inline element.
int linesAround(const GumboNode* node) {
    if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return 0;
    switch (node->v.element.tag) {
    case GUMBO_TAG_P:
        return 2;
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_XMP:
        return 1;
    default:
        return 0;
    }
}

bool hasLaterSibling(const GumboNode* node, bool (*matches)(const GumboNode*)) {
    const GumboVector& siblings = childrenOf(node->parent);
    for (unsigned i = static_cast<unsigned>(node->index_within_parent) + 1; i < siblings.length; ++i)
        if (matches(static_cast<const GumboNode*>(siblings.data[i])))
            return true;
    return false;
}

bool isRowOrSectionWithRows(const GumboNode* node) {
    if (isHtml(node, GUMBO_TAG_TR))
        return true;
    if (!isTableSection(node))
        return false;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (isHtml(static_cast<const GumboNode*>(children.data[i]), GUMBO_TAG_TR))
            return true;
    return false;
}

// Whether a row of the same table follows the row (in document order).
bool hasLaterRowInTable(const GumboNode* row) {
    if (hasLaterSibling(row, isRowOrSectionWithRows))
        return true;
    return isTableSection(row->parent) && hasLaterSibling(row->parent, isRowOrSectionWithRows);
}

// Collects innerText's items: text whose white space collapses, the tabs and line feeds that are
// text of their own, and the required line breaks of blocks, which merge with each other and
// vanish at the start and the end.
class InnerText {
public:
    void text(std::string_view text) {
        for (char c : text) {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
            if (!blank)
                line_ += c;
            else if (!line_.empty() && line_.back() != ' ')
                line_ += ' ';
        }
    }
    void literal(char c) {
        endLine();
        put(std::string_view(&c, 1));
    }
    void requiredBreaks(int count) {
        endLine();
        pendingBreaks_ = std::max(pendingBreaks_, count);
    }
    std::string finish() {
        endLine();
        return std::move(out_);
    }

private:
    void endLine() {
        if (!line_.empty() && line_.back() == ' ')
            line_.pop_back();
        if (!line_.empty())
            put(line_);
        line_.clear();
    }
    void put(std::string_view item) {
        if (!out_.empty())
            out_.append(static_cast<std::size_t>(pendingBreaks_), '\n');
        pendingBreaks_ = 0;
        out_ += item;
    }

    std::string out_;
    std::string line_; // the text since the last tab, line feed or break; never starts with a space
    int pendingBreaks_ = 0;
};

// The innerText of one element, walked without recursion: pages can nest deeply.
std::string innerText(const GumboNode* element) {
    struct Frame {
        const GumboNode* node;
        unsigned next = 0;
    };
    InnerText items;
    std::vector<Frame> stack{{element}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector& children = frame.node->v.element.children;
        if (frame.next < children.length) {
            const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
                child->type == GUMBO_NODE_CDATA) {
                items.text(child->v.text.text);
            } else if (child->type == GUMBO_NODE_ELEMENT && !isUnrendered(child)) {
                if (isHtml(child, GUMBO_TAG_BR))
                    items.literal('\n');
                if (const int lines = linesAround(child))
                    items.requiredBreaks(lines);
                stack.push_back({child});
            }
            continue;
        }
        const GumboNode* done = frame.node;
        stack.pop_back();
        if (done == element)
            break;
        if (isCell(done) && hasLaterSibling(done, isCell))
            items.literal('\t');
        else if (isHtml(done, GUMBO_TAG_TR) && hasLaterRowInTable(done))
            items.literal('\n');
        if (const int lines = linesAround(done))
            items.requiredBreaks(lines);
    }
    return items.finish();
}

// Starts of tags ("<" and a letter): never fewer than the elements the parser is given.
std::size_t tagCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = text.find('<'); i != std::string_view::npos && i + 1 < text.size();
         i = text.find('<', i + 1)) {
        const char next = text[i + 1];
        count += (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ? 1 : 0;
    }
    return count;
}

struct GumboOutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

} // namespace

std::vector<std::string> tableBodyTexts(std::string_view html) {
    const std::string text = decodeText(html);
    if (tagCount(text) > kMaxPageTags)
        return {};
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // each recorded error copies the open elements: quadratic memory
    const std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
        gumbo_parse_with_options(&options, text.data(), text.size()));
    if (!output)
        return {};

    // Every node of the document in document order, with the number of table bodies it is in.
    std::vector<std::string> bodies;
    struct Frame {
        const GumboNode* node;
        int bodiesAround;
    };
    std::vector<Frame> stack{{output->document, 0}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        int bodiesAround = frame.bodiesAround;
        if (isHtml(frame.node, GUMBO_TAG_TBODY)) {
            if (++bodiesAround > kMaxTableNesting)
                return {};
            bodies.push_back(innerText(frame.node));
        }
        const GumboVector& children = childrenOf(frame.node);
        for (unsigned i = children.length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT) // not a template's content, which is no part of the page
                stack.push_back({child, bodiesAround});
        }
    }
    return bodies;
}

} // namespace kestrel
