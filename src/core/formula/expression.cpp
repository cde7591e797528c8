/*
 * Compiles formula text into a postfix Program and splits it into positioned tokens for display. A
 * Lexer turns bytes into Tokens on demand, and a recursive-descent Parser keeps one token ahead.
 * The Parser emits Nodes in postfix order as each operator's right operand finishes, and throws
 * Failure with a byte offset at the first error. Program's constructor then derives the deepest
 * operand stack and, for programs that only add and subtract whole constants and columns, a
 * ColumnSum. Failure is caught only in compileExpression and tokenizeExpression, which turn it
 * into a 1-based CompileError.
 */
#include "core/formula/expression.h"

#include "core/game/attributes.h"
#include "core/text/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kestrel {
namespace {

// Deeper nesting than any real formula; keeps hostile input from exhausting the call stack.
constexpr int kMaxNesting = 200;
// Bounds under which a column sum stays exact in 32-bit integers (checked again against the
// history's actual column ranges before the integer path is taken).
constexpr std::int64_t kMaxSumConstant = std::int64_t{1} << 30;
// Above this many column terms, asColumnSum returns no ColumnSum.
constexpr std::size_t kMaxSumTerms = 1024;

// The lexer's kinds are the public TokenKind in the same order, with End after them.
enum class Kind { Number, Name, Plus, Minus, Star, Slash, Mod, Open, Close, End };
// The casts in tokenizeExpression rely on this: Kind values Number through Close equal the
// TokenKind values, and End, the only extra one, is never cast there.
static_assert(static_cast<int>(Kind::Name) == static_cast<int>(TokenKind::Column) &&
              static_cast<int>(Kind::Close) == static_cast<int>(TokenKind::Close));

struct Token {
    Kind kind = Kind::End;
    std::size_t offset = 0; // byte offset in the text
    std::string_view text;
    // Meaningful only for Number tokens.
    double number = 0;
    // Set by a "[", so that "[mod]" stays a name instead of becoming the MOD keyword.
    bool bracketed = false;
};

// Thrown inside the compiler only; compileExpression turns it into a CompileError.
struct Failure {
    std::size_t offset;
    std::string reason;
};

// ASCII classes, independent of the C locale. Bytes of non-ASCII characters count as name
// characters, so that leftover Chinese is reported as part of an unknown name.
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isNameStart(unsigned char c) {
    // OR-ing with 0x20 folds A-Z onto a-z; other bytes such as '[' or '@' land outside that range.
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) {
    return isNameStart(c) || isDigit(c);
}

bool isModKeyword(std::string_view name) {
    // Matches "mod" in any case, such as "MOD" or "Mod"; longer names such as "mode" stay names.
    return name.size() == 3 && (name[0] | 0x20) == 'm' && (name[1] | 0x20) == 'o' && (name[2] | 0x20) == 'd';
}

std::string quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Fills t in place: a token is written field by field and never copied whole, which keeps
    // the small writes from stalling a wide read of the same bytes.
    void next(Token& t) {
        // Only the ASCII space separates tokens; a tab reaches the unknown-character error.
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
        t = Token{};
        t.offset = pos_;
        if (pos_ >= text_.size())
            return;
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (isDigit(c) || c == '.')
            return number(t);
        if (isNameStart(c))
            return name(t, pos_);
        if (c == '[')
            return bracketedName(t);
        static constexpr std::pair<char, Kind> kSymbols[] = {{'+', Kind::Plus}, {'-', Kind::Minus},
                                                             {'*', Kind::Star}, {'/', Kind::Slash},
                                                             {'(', Kind::Open}, {')', Kind::Close}};
        for (const auto& [symbol, kind] : kSymbols) {
            if (c == static_cast<unsigned char>(symbol)) {
                ++pos_;
                t.kind = kind;
                return;
            }
        }
        // Bytes of 0x80 and above start names, so only ASCII characters get here, and the one-byte
        // quote is a whole character.
        throw Failure{t.offset, "无法识别的字符" + quoted(text_.substr(t.offset, 1))};
    }

    // Just past the last token read.
    std::size_t position() const { return pos_; }

private:
    void number(Token& t) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isDigit(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        // Only one point is taken: "1.2.3" lexes as "1.2" and then ".3", which the parser reports
        // as a missing operator.
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            while (pos_ < text_.size() && isDigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
        }
        t.text = text_.substr(start, pos_ - start);
        // A lone "." has digits on neither side and is refused before from_chars sees it.
        if (t.text == ".")
            throw Failure{start, "无法识别的字符" + quoted(".")};
        const auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), t.number);
        // No exponent is lexed, so a number fails here only when it has too many digits for a
        // double, such as 400 nines.
        if (ec != std::errc() || end != t.text.data() + t.text.size() || !std::isfinite(t.number))
            throw Failure{start, "数值超出范围" + quoted(t.text)};
        t.kind = Kind::Number;
    }

    void name(Token& t, std::size_t start) {
        while (pos_ < text_.size() && isNameChar(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        t.text = text_.substr(start, pos_ - start);
        // The keyword check depends on bracketed already being set, which bracketedName does
        // before calling here.
        t.kind = !t.bracketed && isModKeyword(t.text) ? Kind::Mod : Kind::Name;
    }

    void bracketedName(Token& t) {
        ++pos_;
        t.bracketed = true;
        // A "[" must be followed directly by a name character; "[ a]" and "[]" fail here, with the
        // error at the bracket.
        if (pos_ >= text_.size() || !isNameStart(static_cast<unsigned char>(text_[pos_])))
            throw Failure{t.offset, "方括号内应为列名"};
        name(t, pos_);
        if (pos_ >= text_.size() || text_[pos_] != ']')
            throw Failure{t.offset, "缺少右方括号"};
        ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Unknown codes are reported at the token's offset, which for a bracketed name is its "[".
int columnOf(const Token& name) {
    const std::optional<int> column = attributeIndex(name.text);
    if (!column)
        throw Failure{name.offset, "无法识别的名称" + quoted(name.text)};
    return *column;
}

class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text), textSize_(text.size()) {
        nodes_.reserve(text.size() / 2 + 2); // about one node per two characters of text
        // Loads the first token; every parse method expects the current token to be read already.
        advance();
    }

    std::vector<Node> parse() {
        if (token_.kind == Kind::End)
            throw Failure{0, "公式为空"};
        sum();
        // "a)" parses a and then stops on a ")" that no "(" opened; "a b" stops on b instead.
        if (token_.kind == Kind::Close)
            throw Failure{token_.offset, "多余的右括号"};
        if (token_.kind != Kind::End)
            throw Failure{token_.offset, "缺少运算符"};
        return std::move(nodes_);
    }

private:
    void advance() { lexer_.next(token_); }

    void emit(OpCode op) { nodes_.push_back(Node{op, 0, 0}); }

    // Each level parses its left operand and then loops, emitting each operator after its right
    // operand, which makes operators left-associative: "a-b-c" becomes a b - c -.
    void sum() {
        modulo();
        while (token_.kind == Kind::Plus || token_.kind == Kind::Minus) {
            const OpCode op = token_.kind == Kind::Plus ? OpCode::Add : OpCode::Subtract;
            advance();
            modulo();
            emit(op);
        }
    }

    // MOD binds looser than * and / but tighter than + and -: "a+b MOD c*d" is a + (b MOD (c*d)).
    void modulo() {
        product();
        while (token_.kind == Kind::Mod) {
            advance();
            product();
            emit(OpCode::Modulo);
        }
    }

    void product() {
        unary();
        while (token_.kind == Kind::Star || token_.kind == Kind::Slash) {
            const OpCode op = token_.kind == Kind::Star ? OpCode::Multiply : OpCode::Divide;
            advance();
            unary();
            emit(op);
        }
    }

    // Signs bind to the primary only, so "-a*b" is (-a)*b, and only their parity counts: both
    // "--a" and "-+-a" emit just a.
    void unary() {
        bool negative = false;
        while (token_.kind == Kind::Plus || token_.kind == Kind::Minus) {
            negative ^= token_.kind == Kind::Minus;
            advance();
        }
        primary();
        // "-3" ends as one Constant -3, while "-(1+2)" keeps 1 2 + and adds a Negate.
        if (!negative)
            return;
        // The last node is the root of the operand just parsed: a constant operand folds.
        if (nodes_.back().op == OpCode::Constant)
            nodes_.back().value = -nodes_.back().value;
        else
            emit(OpCode::Negate);
    }

    void primary() {
        switch (token_.kind) {
        case Kind::Number:
            nodes_.push_back(Node{OpCode::Constant, 0, token_.number});
            advance();
            return;
        case Kind::Name: {
            nodes_.push_back(Node{OpCode::Column, static_cast<std::uint8_t>(columnOf(token_)), 0});
            advance();
            return;
        }
        case Kind::Open: {
            const std::size_t open = token_.offset;
            // nesting_ is decremented only on leaving a matched pair, which is enough because any
            // Failure ends the parse.
            if (++nesting_ > kMaxNesting)
                throw Failure{open, "括号嵌套层数过多"};
            advance();
            sum();
            // If the text ends after the inner sum, the error points at the unclosed "("; any
            // other token, such as the b in "(a b)", is reported as a missing operator at that
            // token.
            if (token_.kind != Kind::Close)
                throw Failure{token_.kind == Kind::End ? open : token_.offset,
                              token_.kind == Kind::End ? "缺少右括号" : "缺少运算符"};
            --nesting_;
            advance();
            return;
        }
        default:
            // At the end of the text the offset is one past the last byte, so "a+" reports the
            // character after "+".
            throw Failure{token_.kind == Kind::End ? textSize_ : token_.offset, "缺少运算数"};
        }
    }

    Lexer lexer_;
    std::size_t textSize_;
    Token token_;
    std::vector<Node> nodes_;
    int nesting_ = 0;
};

// Operands push one, Negate replaces the top, and binary operators pop two and push one; for
// "a+b*c", i.e. a b c * +, the depth runs 1, 2, 3, 2, 1, giving 3.
int stackDepth(const std::vector<Node>& nodes) {
    int depth = 0;
    int deepest = 0;
    for (const Node& n : nodes) {
        depth += n.op == OpCode::Constant || n.op == OpCode::Column ? 1 : n.op == OpCode::Negate ? 0 : -1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// The program as constant ± columns, when it is one. The operands of every operator are
// adjacent ranges of one list of signed columns, so a sum only moves range boundaries.
std::optional<ColumnSum> asColumnSum(const std::vector<Node>& nodes) {
    const auto sumNode = [](const Node& n) {
        return n.op != OpCode::Multiply && n.op != OpCode::Divide && n.op != OpCode::Modulo;
    };
    // One multiply, divide or modulo anywhere rules out the sum shape.
    if (!std::all_of(nodes.begin(), nodes.end(), sumNode))
        return std::nullopt;
    struct Operand {
        std::size_t begin; // first entry of columns belonging to this operand
        std::int64_t constant;
    };
    std::vector<std::pair<std::uint8_t, bool>> columns; // column, subtracted
    std::vector<Operand> stack;
    columns.reserve(nodes.size());
    stack.reserve(nodes.size());
    // For "5-(a-b)", i.e. 5 a b - -, the inner Subtract flips b, and the outer one flips its right
    // operand's whole range a..b; the result is constant 5, with a subtracted and b added.
    for (const Node& n : nodes) {
        switch (n.op) {
        case OpCode::Constant:
            // Constants must be whole and at most 2^30 in magnitude, so 2.5 or 3000000000 give no
            // ColumnSum.
            if (n.value != std::trunc(n.value) || std::fabs(n.value) > static_cast<double>(kMaxSumConstant))
                return std::nullopt;
            stack.push_back({columns.size(), static_cast<std::int64_t>(n.value)});
            break;
        case OpCode::Column:
            stack.push_back({columns.size(), 0});
            columns.emplace_back(n.column, false);
            break;
        case OpCode::Negate:
            // The top operand owns exactly the columns from its begin to the end of the list, so
            // negating it flips all of them.
            stack.back().constant = -stack.back().constant;
            for (std::size_t i = stack.back().begin; i < columns.size(); ++i)
                columns[i].second = !columns[i].second;
            break;
        case OpCode::Add:
        case OpCode::Subtract: {
            const Operand right = stack.back();
            stack.pop_back();
            if (n.op == OpCode::Subtract)
                for (std::size_t i = right.begin; i < columns.size(); ++i)
                    columns[i].second = !columns[i].second;
            stack.back().constant += n.op == OpCode::Subtract ? -right.constant : right.constant;
            // The bounds are checked after every step, so the running constant stays far inside
            // the int64 range.
            if (std::llabs(stack.back().constant) > kMaxSumConstant || columns.size() > kMaxSumTerms)
                return std::nullopt;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    ColumnSum sum;
    // A well-formed program leaves exactly one operand, and its constant is the sum's.
    sum.constant = stack.back().constant;
    sum.added.reserve(columns.size());
    for (const auto& [column, subtracted] : columns)
        (subtracted ? sum.subtracted : sum.added).push_back(column);
    return sum;
}

CompileError compileError(std::string_view text, const Failure& f) {
    // The +1 turns the count of characters before the error into a 1-based position.
    return CompileError{characterCount(text, f.offset) + 1, f.reason};
}

} // namespace

Program::Program(std::vector<Node> nodes)
    : nodes_(std::move(nodes)), maxDepth_(stackDepth(nodes_)), columnSum_(asColumnSum(nodes_)) {}

std::string CompileError::message() const {
    return "第 " + std::to_string(position) + " 个字符处：" + reason;
}

std::string CompileError::messageFor(std::string_view expression) const {
    return "公式“" + std::string(expression) + "”无法计算，" + message();
}

CompileResult compileExpression(std::string_view text) {
    CompileResult result;
    try {
        // Only Failure is caught; when one is, program stays default-constructed and therefore
        // empty.
        result.program = Program(Parser(text).parse());
    } catch (const Failure& f) {
        result.error = compileError(text, f);
    }
    return result;
}

TokenizeResult tokenizeExpression(std::string_view text) {
    TokenizeResult result;
    try {
        Lexer lexer(text);
        Token t;
        // The loop stops at End, so no Kind::End value is ever cast to TokenKind.
        for (lexer.next(t); t.kind != Kind::End; lexer.next(t)) {
            ExpressionToken& out = result.tokens.emplace_back();
            out.kind = static_cast<TokenKind>(t.kind);
            out.offset = t.offset;
            // position() is just past the token, so the length includes the "[" and "]" of a
            // bracketed name but not the spaces skipped before it.
            out.length = lexer.position() - t.offset;
            out.number = t.number;
            if (t.kind == Kind::Name)
                out.column = columnOf(t);
        }
    } catch (const Failure& f) {
        // Tokens read before the failure are dropped, so a result holds either every token or an
        // error.
        result.tokens.clear();
        result.error = compileError(text, f);
    }
    return result;
}

} // namespace kestrel
