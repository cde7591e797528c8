#pragma once
// The stored form of a formula compiled into a flat postfix program over attribute columns.
//
// Grammar (case-insensitive names, spaces anywhere between tokens):
//   sum     := modulo { ("+" | "-") modulo }
//   modulo  := product { "MOD" product }
//   product := unary { ("*" | "/") unary }
//   unary   := { "+" | "-" } primary
//   primary := number | code | "[" code "]" | "(" sum ")"
// A number is decimal with an optional fraction; a code is one of the 88 attribute codes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrel {

enum class OpCode : std::uint8_t { Constant, Column, Negate, Add, Subtract, Multiply, Divide, Modulo };

// One postfix instruction; Constant uses value, Column uses column (attribute index 0..87).
struct Node {
    OpCode op = OpCode::Constant;
    std::uint8_t column = 0;
    double value = 0;
};
static_assert(std::is_trivially_copyable_v<Node>);

// A program that is a whole-number constant plus or minus attribute columns, the common shape
// of generated formulas; the evaluator sums such programs in integers.
struct ColumnSum {
    std::int64_t constant = 0;
    std::vector<std::uint8_t> added;
    std::vector<std::uint8_t> subtracted;
};

class Program {
public:
    Program() = default;
    // A well-formed postfix sequence; the stack depth and the column-sum shape are derived from it.
    explicit Program(std::vector<Node> nodes);

    const std::vector<Node>& nodes() const { return nodes_; }
    // Largest number of operands on the stack at any point of the program.
    int maxDepth() const { return maxDepth_; }
    const std::optional<ColumnSum>& columnSum() const { return columnSum_; }
    bool empty() const { return nodes_.empty(); }

private:
    std::vector<Node> nodes_;
    int maxDepth_ = 0;
    std::optional<ColumnSum> columnSum_;
};

struct CompileError {
    std::size_t position = 0; // 1-based character position in the expression
    std::string reason;       // short Chinese reason
    // "第 N 个字符处：reason"
    std::string message() const;
    // "公式“expression”无法计算，第 N 个字符处：reason"
    std::string messageFor(std::string_view expression) const;
};

struct CompileResult {
    Program program; // empty when there is an error
    std::optional<CompileError> error;
    bool ok() const { return !error; }
};

// Never throws for bad text: every problem comes back as a CompileError.
CompileResult compileExpression(std::string_view text);

// One token of an expression where it stands in the text, for views that show the text with
// values put in place of its column codes.
enum class TokenKind : std::uint8_t { Number, Column, Plus, Minus, Star, Slash, Mod, Open, Close };

struct ExpressionToken {
    TokenKind kind = TokenKind::Number;
    std::size_t offset = 0; // first byte in the text
    std::size_t length = 0; // in bytes, the square brackets of "[L1A]" included
    int column = -1;        // attribute index 0..87 of a Column
    double number = 0;      // value of a Number
};

struct TokenizeResult {
    std::vector<ExpressionToken> tokens; // empty when there is an error
    std::optional<CompileError> error;
    bool ok() const { return !error; }
};

// The tokens of an expression, with the compiler's errors for characters and names it does not
// know; the grammar is not checked. Apart from compileExpression, whose users need no positions.
TokenizeResult tokenizeExpression(std::string_view text);

} // namespace kestrel
