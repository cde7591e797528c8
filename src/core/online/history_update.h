#pragma once
// The online history update: the results page of each year from the start year to the current
// one is read and the draws missing after the latest stored one are appended. When the oldest
// stored draw is more than the set number of years old, the history is read again whole and
// replaces the stored one only once every year's page was read, so a failed update never loses
// the history.

#include "core/game/draw_record.h"
#include "core/online/draw_rows.h"
#include "core/online/page_fetcher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

class Store;

inline constexpr const char* kHistoryUpdateTitle = "在线更新";
inline constexpr const char* kHistoryUpdateQuestion =
    "确实要在线更新最新历史号码吗？更新可能要花费一段时间，网络不通或者我方服务器更新不及时可能都造成更新失败！";
inline constexpr const char* kNoHistoryUrlMessage = "请先在软件设置中填写开奖数据网址";
// Pages of earlier years are not read.
inline constexpr int kFirstOnlineYear = 2003;
// How often a page without any table body is asked for again before its year counts as empty.
inline constexpr int kPageRetries = 3;

struct HistoryUpdatePlan {
    bool replace = false; // the history is read again from firstYear and replaces the stored one
    int firstYear = 0;
    int lastYear = 0; // the current year
};

// The years an update reads. The stored history is read again whole when its oldest draw's year
// lies more than years before currentYear; an empty history starts years before currentYear;
// otherwise the update starts at the latest draw's year, but never before kFirstOnlineYear.
HistoryUpdatePlan planHistoryUpdate(const std::vector<DrawRecord>& history, int years, int currentYear);

// The draws of the page of year that follow latest (none: the history is empty), built one after
// the other with the online period rule, each on the draw before it: in-year numbers from the one
// after latest's (from 1 when latest is of an earlier year) up to the page's highest, numbers the
// page does not list skipped.
std::vector<DrawRecord> drawsAfter(const YearPage& page, int year, const std::optional<DrawRecord>& latest);

struct HistoryUpdateOutcome {
    int stored = 0;                     // draws stored (with replaced: the whole new history)
    bool replaced = false;              // the old history was replaced
    bool complete = false;              // every year's page was read
    std::optional<std::int32_t> latest; // the latest stored period at the end
    std::string message;                // what the user is told
};

// One update, step by step: the caller fetches nextAddress() and hands the reply to
// pageArrived(), until finished(). The draws of each year are stored in one transaction as its page
// is read (when the history is replaced, all of them in one at the end); a page that cannot be
// fetched ends the update, and what was stored before stays.
class HistoryUpdate {
public:
    // base: the results pages' base address, not empty.
    HistoryUpdate(Store& store, std::string base, int years, int currentYear);

    std::optional<std::string> nextAddress() const;
    int year() const { return year_; }
    void pageArrived(const FetchReply& reply);
    bool finished() const { return finished_; }
    const HistoryUpdateOutcome& outcome() const { return outcome_; }

private:
    void nextYear();
    void finish(const std::optional<std::string>& failure);

    Store& store_;
    std::string base_;
    HistoryUpdatePlan plan_;
    int year_ = 0;
    int attempts_ = 0;             // requests of the current year's page so far
    std::vector<DrawRecord> read_; // the new history while it is read to replace the stored one
    bool finished_ = false;
    HistoryUpdateOutcome outcome_;
};

} // namespace kestrel
