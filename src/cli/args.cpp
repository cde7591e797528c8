/*
 * Reads command-line words by consuming them: each flag or option found is erased from the list,
 * so at finish only positionals or unknown options remain. Words after the first "--" are set
 * aside at construction and join the positionals only in finish, so they are never taken as
 * options. A name given twice is refused. Options should be taken before finish is called.
 */
#include "cli/args.h"

#include "cli/command.h"
#include "core/game/attributes.h"
#include "core/history/draw_input.h"

#include <algorithm>

namespace kestrel::cli {

std::optional<long long> parseInteger(std::string_view text) {
    return parseWholeNumber(text);
}

Args::Args(std::vector<std::string> args) {
    // The first "--" and everything after it are removed from args_; with no "--", erase gets an
    // empty range and changes nothing.
    const auto end = std::find(args.begin(), args.end(), "--");
    if (end != args.end())
        afterEnd_.emplace(end + 1, args.end());
    args.erase(end, args.end());
    args_ = std::move(args);
}

std::vector<std::string> Args::rest() const {
    std::vector<std::string> all = args_;
    if (afterEnd_) {
        all.emplace_back("--");
        all.insert(all.end(), afterEnd_->begin(), afterEnd_->end());
    }
    return all;
}

bool Args::flag(std::string_view name) {
    auto it = std::find(args_.begin(), args_.end(), name);
    if (it == args_.end())
        return false;
    args_.erase(it);
    refuseRepeat(name);
    return true;
}

std::optional<std::string> Args::option(std::string_view name) {
    auto values = options(name, 1);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::vector<std::string> Args::options(std::string_view name, int count) {
    auto it = std::find(args_.begin(), args_.end(), name);
    if (it == args_.end())
        return {};
    // The name must be followed by count more words: with the name last, end - it is 1, so even
    // count 1 throws.
    if (args_.end() - it <= count)
        throw UsageError(std::string(name) + " 需要 " + std::to_string(count) + " 个值");
    std::vector<std::string> values(it + 1, it + 1 + count);
    args_.erase(it, it + 1 + count);
    refuseRepeat(name);
    return values;
}

void Args::refuseRepeat(std::string_view name) const {
    // Taken once, a second one would otherwise be left over as an unknown option.
    if (std::find(args_.begin(), args_.end(), name) != args_.end())
        throw UsageError("选项 " + std::string(name) + " 重复");
}

std::vector<std::string> Args::finish(std::size_t minCount, std::size_t maxCount) {
    // A lone "--" is two characters and so is not refused; "-x" passes through as a positional.
    for (const std::string& a : args_)
        if (a.size() > 2 && a.starts_with("--"))
            throw UsageError("未知选项 " + a);
    std::vector<std::string> positionals = args_;
    if (afterEnd_)
        positionals.insert(positionals.end(), afterEnd_->begin(), afterEnd_->end());
    if (positionals.size() < minCount || positionals.size() > maxCount)
        throw UsageError("参数个数不对");
    return positionals;
}

int Args::intOption(std::string_view name, int fallback, int low, int high) {
    auto text = option(name);
    if (!text)
        return fallback;
    auto value = parseInteger(*text);
    // The range is checked on the long long before the narrowing cast, so the cast cannot
    // overflow.
    if (!value || *value < low || *value > high)
        throw UsageError(std::string(name) + " 必须是 " + std::to_string(low) + " 到 " + std::to_string(high) +
                         " 之间的整数");
    return static_cast<int>(*value);
}

int positionOption(Args& args, bool required) {
    const int position = args.intOption("--position", 0, 1, kPositionCount);
    // The fallback 0 means "not given", since an explicit 0 is already below the low bound of 1
    // and refused.
    if (position == 0 && required)
        throw UsageError("缺少 --position");
    return position;
}

FormulaOption formulaOption(Args& args) {
    const int position = positionOption(args, true);
    const int idx = args.intOption("--idx", 0, 1, 1'000'000);
    if (idx == 0)
        throw UsageError("缺少 --idx");
    return {position, idx};
}

} // namespace kestrel::cli
