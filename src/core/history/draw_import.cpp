#include "core/history/draw_import.h"

#include "core/history/draw_line.h"
#include "core/history/manual_entry.h"
#include "core/store/store.h"
#include "core/text/line_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrel {
namespace {

// The periods read so far and the line each came from: a bit for every seven-digit period
// (parsePeriod admits 1000000..9999999) answers the usual "not seen", the list of lines the rare
// repeat.
class PeriodsRead {
public:
    static constexpr std::int32_t kLowest = 1000000;
    static constexpr std::size_t kCount = 9000000;

    // The line that gave period already, or 0.
    int lineOf(std::int32_t period) const {
        if (!seen_[index(period)])
            return 0;
        return std::ranges::find(lines_, period, &std::pair<std::int32_t, int>::first)->second;
    }
    void add(std::int32_t period, int line) {
        seen_[index(period)] = true;
        lines_.emplace_back(period, line);
    }

private:
    static std::size_t index(std::int32_t period) { return static_cast<std::size_t>(period - kLowest); }

    std::vector<bool> seen_ = std::vector<bool>(kCount);
    std::vector<std::pair<std::int32_t, int>> lines_;
};

bool isStored(std::span<const DrawRecord> stored, std::int32_t period) {
    return std::ranges::binary_search(stored, period, {}, &DrawRecord::period);
}

} // namespace

Parsed<int> importDrawFile(Store& store, const std::filesystem::path& file) {
    LineReader reader(file);
    const std::size_t storedCount = store.history().size();
    std::optional<DrawNumbers> previous;
    std::int32_t highest = 0;
    if (storedCount > 0) {
        previous = store.history().back().numbers();
        highest = store.history().back().period;
    }
    auto refuse = [&](const std::string& why) {
        return Parsed<int>::failure(file.string() + " 第" + std::to_string(reader.lineNumber()) + "行" + why +
                                    "，没有导入任何号码");
    };
    PeriodsRead read;
    Store::Appender appender(store);
    // No draw line is shorter than "1000001 1 2 3 4 5" and its line end, and no file holds more
    // draws than there are periods.
    appender.reserve(std::min(reader.fileSize() / 18 + 1, PeriodsRead::kCount));
    std::string text;
    while (reader.next(text)) {
        const auto parsed = parseDrawLine(text);
        if (!parsed)
            return refuse("有误：" + parsed.error);
        if (!*parsed)
            continue;
        const DrawLine& line = **parsed;
        if (const int earlier = read.lineOf(line.period))
            return refuse("：期号 " + std::to_string(line.period) + " 在文件中重复（第" + std::to_string(earlier) +
                          "行已有）");
        // The draws appended so far sit after the stored ones: only those are searched.
        if (isStored(std::span(store.history()).first(storedCount), line.period))
            return refuse("：" + duplicatePeriodMessage(line.period));
        read.add(line.period, reader.lineNumber());

        const DrawDate date = line.date.value_or(DrawDate{line.period / 1000, 0, 0});
        appender.append(buildDrawRecord(line.numbers, previous, line.period, PeriodRule::Manual, date));
        // The previous draw of the next line is the latest draw stored by then.
        if (line.period > highest) {
            highest = line.period;
            previous = line.numbers;
        }
    }
    appender.commit();
    return {static_cast<int>(store.history().size() - storedCount), {}};
}

} // namespace kestrel
