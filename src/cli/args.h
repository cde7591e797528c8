#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::cli {

// The arguments of one verb. Options are taken out by name; what remains after finish() are the
// positional arguments. "--" ends the options: everything after it is positional, even when it
// starts with "--" (an expression such as "--L1A"). Every mistake throws UsageError.
class Args {
public:
    explicit Args(std::vector<std::string> args);

    // Removes "--name"; true when it was present.
    bool flag(std::string_view name);
    // Removes "--name VALUE"; the value, or nothing when absent.
    std::optional<std::string> option(std::string_view name);
    // Removes "--name V1 .. Vcount"; empty when absent.
    std::vector<std::string> options(std::string_view name, int count);
    // Rejects unknown options and checks the number of positionals left.
    std::vector<std::string> finish(std::size_t minCount, std::size_t maxCount);

    // What is left, unchecked, with its "--" (for the global options taken out before the verb).
    std::vector<std::string> rest() const;

    // Integer value of an option in [low, high], or fallback when absent.
    int intOption(std::string_view name, int fallback, int low, int high);

private:
    // Throws UsageError when name is still there once taken out.
    void refuseRepeat(std::string_view name) const;

    std::vector<std::string> args_;                    // before "--": options and positionals
    std::optional<std::vector<std::string>> afterEnd_; // after "--", when it was given
};

// --position P, 1..5; 0 when absent and not required.
int positionOption(Args& args, bool required);

// --position P --idx I, both required: one formula of the book.
struct FormulaOption {
    int position = 0;
    int idx = 0;
};
FormulaOption formulaOption(Args& args);

// A whole decimal integer, or nothing.
std::optional<long long> parseInteger(std::string_view text);

} // namespace kestrel::cli
