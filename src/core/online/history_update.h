#pragma once
// The online history update: the results page of each year from the start year to the current
// one is read and the draws missing after the latest stored one are appended, in order and
// without gaps. When the oldest stored draw is more than the set number of years old, the kept
// years are read again whole and replace the stored history only once every page was read, no
// year came out shorter than stored and no draw is missing, so the update never loses a draw.

#include "core/game/draw_record.h"
#include "core/online/draw_rows.h"
#include "core/online/page_fetcher.h"

#include <cstdint>
#include <exception>
#include <map>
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

// Whether period is the draw right after before: the next in-year number, or 001 of the next year.
bool followsOn(std::int32_t before, std::int32_t period);

// The draws of the page of year that follow latest (none: the history is empty), built one after
// the other with the online period rule, each on the draw before it: in-year numbers from the one
// after latest's (from 1 when latest is of an earlier year) up to the first that does not follow
// on (see followsOn), whose period is then gapBefore.
struct FollowingDraws {
    std::vector<DrawRecord> draws;
    std::optional<std::int32_t> gapBefore;
};
FollowingDraws drawsAfter(const YearPage& page, int year, const std::optional<DrawRecord>& latest);

struct HistoryUpdateOutcome {
    int stored = 0;                     // draws stored (with replaced: the whole new history)
    bool replaced = false;              // the old history was replaced
    bool reloaded = false;              // draws another program stored were found and loaded
    bool complete = false;              // every year's page was read
    std::optional<std::int32_t> latest; // the latest stored period at the end
    std::string message;                // what the user is told

    bool historyChanged() const { return stored > 0 || reloaded; }
};

// One update, step by step: the caller fetches nextAddress() and hands the reply to
// pageArrived(), until finished(). The draws of each year are stored in one transaction as its page
// is read (when the history is replaced, all of them in one at the end). A page that cannot be
// fetched, a page without readable draws, a missing draw or a period already stored ends the
// update: what was stored before stays, and the message says where it stands.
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
    void readPage(const FetchReply& reply);
    void append(const YearPage& page);
    void readAgain(const YearPage& page);
    void storeFailed(const std::vector<DrawRecord>& draws, const std::exception& failure);
    void nextYear();
    void replaceHistory();
    // Where the history stands after a failure, for the end of its message.
    std::string standing() const;
    void finish(const std::optional<std::string>& failure);

    Store& store_;
    std::string base_;
    HistoryUpdatePlan plan_;
    int year_ = 0;
    int attempts_ = 0;             // requests of the current year's page so far
    std::vector<DrawRecord> read_; // the new history while it is read to replace the stored one
    std::map<int, int> storedPerYear_; // draws stored per year before a re-read
    bool finished_ = false;
    HistoryUpdateOutcome outcome_;
};

} // namespace kestrel
