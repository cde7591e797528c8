// search: the formula search of one category until a count of formulas or of candidates.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/refuse.h"
#include "cli/search_args.h"
#include "core/text/number_text.h"
#include "core/workbench/workbench.h"

#include <chrono>
#include <ostream>

namespace kestrel::cli {
namespace {

// Reads exactly as many comma-separated numbers as the array holds. With "1,2", the first pass
// reads "1" and moves at past the comma to 2; the second finds no comma, reads to the end and
// leaves at past the size, so the loop stops with count 2 and the check after it refuses the text.
SearchBounds boundsOption(const std::string& text) {
    SearchBounds bounds{};
    std::size_t count = 0;
    for (std::size_t at = 0; at <= text.size(); ++count) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::optional<double> value = parseLimit(std::string_view(text).substr(at, comma - at));
        // The count check comes before the store, so one value too many is refused instead of
        // written past the array's end.
        if (!value || count == bounds.size())
            throw UsageError("--bounds 必须是逗号分隔的10个数");
        bounds[count] = static_cast<float>(*value);
        // After the last value at goes past the size, which ends the loop; a trailing comma leaves
        // at equal to the size and gives one more, empty, value to parse.
        at = comma + 1;
    }
    if (count != bounds.size())
        throw UsageError("--bounds 必须是逗号分隔的10个数");
    return bounds;
}

// "已验证 N 个候选公式，合格 K 个" on the error stream, rewritten in place: only for a run longer
// than a second and at most four times a second, then once more with the final counts.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err) : err_(err) {}

    void update(std::uint64_t tested, std::uint64_t accepted) {
        const auto now = std::chrono::steady_clock::now();
        // Nothing is shown until a second has passed since construction, then at most one line per
        // 250 ms; shown_ starts at the clock's epoch, so the first check on it passes.
        if (now - started_ < std::chrono::seconds(1) || now - shown_ < std::chrono::milliseconds(250))
            return;
        shown_ = now;
        print(tested, accepted, "");
    }

    void finish(std::uint64_t tested, std::uint64_t accepted) {
        // shown_ still at its epoch means no line was ever printed, so there is nothing to end
        // with a newline.
        if (shown_ != std::chrono::steady_clock::time_point())
            print(tested, accepted, "\n");
    }

private:
    void print(std::uint64_t tested, std::uint64_t accepted, const char* end) {
        // The carriage return brings the cursor back so that each update overwrites the previous
        // one on the same line.
        err_ << "\r已验证 " << tested << " 个候选公式，合格 " << accepted << " 个" << end << std::flush;
    }

    std::ostream& err_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown_;
};

TextForm formOption(Args& args) {
    const std::optional<std::string> form = args.option("--form");
    // An absent --form means prefix.
    if (!form || *form == "prefix")
        return TextForm::Prefix;
    if (*form == "suffix")
        return TextForm::Suffix;
    throw UsageError("--form 只能是 prefix 或 suffix");
}

// --append or --replace: how the accepted formulas go into the book, if at all.
std::optional<ResultWrite> writeOption(Args& args) {
    const bool append = args.flag("--append");
    const bool replace = args.flag("--replace");
    // Both flags are read before either is checked, so giving both is refused rather than one
    // winning.
    if (append && replace)
        throw UsageError("--append 和 --replace 只能选一个");
    if (append)
        return ResultWrite::Append;
    if (replace)
        return ResultWrite::Replace;
    return std::nullopt;
}

// [--shuffle S]: the seed of the order the history is put in, when asked for.
std::optional<std::uint64_t> shuffleOption(Args& args) {
    const std::optional<std::string> text = args.option("--shuffle");
    if (!text)
        return std::nullopt;
    const std::optional<long long> seed = parseInteger(*text);
    // Negative seeds are refused; the others fit the unsigned 64-bit seed.
    if (!seed || *seed < 0)
        throw UsageError("--shuffle 必须是非负整数");
    return static_cast<std::uint64_t>(*seed);
}

// A hold-out must leave the acceptance window a period.
int checkedHoldout(int holdout, Workbench& workbench) {
    const int periods = static_cast<int>(workbench.history().size());
    // The message names both the history's period count and the largest hold-out that count
    // allows.
    if (holdout > largestHoldout(periods))
        throw CommandError("--holdout 太大：历史只有 " + std::to_string(periods) + " 期，最多保留 " +
                           std::to_string(largestHoldout(periods)) + " 期验证");
    return holdout;
}

} // namespace

void searchCommand(Context& context) {
    Args& args = context.args;
    const SearchOptions options = searchOptions(args);
    // The --bounds text is kept and parsed only after searchSpec, so that it replaces the stored
    // bounds rather than being replaced by them.
    const std::optional<std::string> boundsText = args.option("--bounds");
    SearchLimits limits;
    // The default 0 stands for an absent --count and leaves acceptTarget unset.
    if (const int count = args.intOption("--count", 0, 1, kMaxSearchResults); count > 0)
        limits.acceptTarget = count;
    if (const std::optional<std::string> text = args.option("--max-candidates")) {
        const std::optional<long long> most = parseInteger(*text);
        if (!most || *most < 1)
            throw UsageError("--max-candidates 必须是正整数");
        limits.maxCandidates = static_cast<std::uint64_t>(*most);
    }
    // At least one of the two limits must be set, since a command-line search has no other way to
    // stop.
    if (!limits.acceptTarget && !limits.maxCandidates)
        throw UsageError("需要 --count 或 --max-candidates：命令行中的搜索必须有结束的条件");
    const TextForm form = formOption(args);
    const std::optional<ResultWrite> write = writeOption(args);
    const int holdout = args.intOption("--holdout", 0, 1, kMaxHoldout);
    const bool chance = args.flag("--chance");
    const std::optional<std::uint64_t> shuffle = shuffleOption(args);
    // Every argument is checked here, before the workbench and its data directory are opened.
    args.finish(0, 0);
    // A shuffled run takes only --max-candidates: no accept target and no writing to the book.
    if (shuffle && (write || limits.acceptTarget || !limits.maxCandidates))
        throw UsageError("--shuffle 只和 --max-candidates 一起用（不用 --count、--append、--replace）：打乱次序的历史"
                         "只用来数同样多的候选公式中有多少合格");

    // Set before the first workbench() call, which builds the Workbench with this thread count; a
    // later change would not reach it.
    context.threads = options.threads;
    Workbench& workbench = context.workbench();
    SearchSpec spec = searchSpec(options, workbench);
    if (boundsText)
        spec.bounds = boundsOption(*boundsText);
    spec.form = form;
    // The hold-out is checked against the history size, which needs the opened workbench.
    spec.holdout = checkedHoldout(holdout, workbench);
    // A search that can never reach its end is refused before a candidate is tested.
    if (const std::optional<std::string> refusal = workbench.search().searchRefusal(spec))
        throw UsageError(*refusal);

    CsvWriter csv(context.out);
    std::vector<std::string> header = {"gongshiCN", "gongshi",    "rate",      "max_wrong",
                                       "max_right", "last_wrong", "last_right"};
    // The extra column matches the holdout_rate field that a row adds only when its result carries
    // one.
    if (holdout > 0)
        header.push_back("holdout_rate");
    csv.row(header);
    ProgressLine progress(context.err);
    std::uint64_t accepted = 0;
    std::vector<SearchResult> found;
    // Called once per batch: rows are written and flushed as results arrive, and kept in found
    // only when they are to go into the book.
    const SearchReport report = [&](const SearchProgress& p) {
        if (write)
            found.insert(found.end(), p.accepted.begin(), p.accepted.end());
        for (const SearchResult& r : p.accepted) {
            csv.field(r.chinese).field(r.code).field(fixedRate(r.score.rate));
            csv.field(r.score.longestWrong).field(r.score.longestRight).field(r.score.lastWrong);
            csv.field(r.score.lastRight);
            if (r.holdoutRate)
                csv.field(fixedRate(*r.holdoutRate));
            csv.endRow();
        }
        context.out.flush();
        accepted += p.accepted.size();
        progress.update(p.tested, accepted);
    };
    // *limits.maxCandidates is set whenever shuffle is, since the check after finish requires it.
    const SearchOutcome outcome = shuffle ? workbench.search().shuffledSearchNow(spec, *limits.maxCandidates, *shuffle, report)
                                          : workbench.search().searchNow(spec, limits, report);
    progress.finish(outcome.tested, accepted);
    // Warns only when the cap stopped the search, not when a --count equal to the cap was reached.
    if (outcome.accepted >= kMaxSearchResults && limits.acceptTarget != outcome.accepted)
        context.err << "合格公式已达 " << kMaxSearchResults << " 个的上限，搜索到此为止\n";
    csv.field("tested").field(static_cast<long long>(outcome.tested)).endRow();
    // --chance adds a row from chanceRates for this spec at the number of candidates tested.
    if (chance)
        csv.field("chance_best").field(fixedPercent(workbench.search().chanceRates(spec).bestOf(outcome.tested))).endRow();
    // Nothing is written when no formula was accepted, even with --append or --replace.
    if (write && !found.empty()) {
        // One transaction: a failure (a StoreError) leaves the book as it was.
        warnOfCompaction(context.err, workbench.search().writeSearchResults(found, *write, ResultPath::Manual));
        context.err << "已将 " << found.size() << " 个合格公式" << (*write == ResultWrite::Append ? "追加" : "更新")
                    << "到第" << spec.category.position << "类公式库\n";
    }
}

} // namespace kestrel::cli
