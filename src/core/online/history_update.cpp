/*
 * Runs an online history update one year page at a time, driven by the caller. nextAddress names
 * the page to fetch and pageArrived takes its reply; the two alternate until finish sets finished_
 * and fills the message. In append mode each year's draws after the latest stored one are stored
 * as soon as they are read. In replace mode every year is collected in read_ and stored at the end
 * in place of the history, and only when no kept year came back with fewer draws than were stored.
 * outcome_ carries the stored count, the latest period and the message.
 */
#include "core/online/history_update.h"

#include "core/online/page_text.h"
#include "core/store/store.h"
#include "core/store/web_address.h"

#include <algorithm>

namespace kestrel {
namespace {

std::string latestText(const std::optional<std::int32_t>& latest) {
    return latest ? std::to_string(*latest) + "期" : "（还没有历史号码）";
}

std::optional<std::int32_t> latestOf(const std::vector<DrawRecord>& history) {
    return history.empty() ? std::nullopt : std::optional<std::int32_t>(history.back().period);
}

std::optional<DrawRecord> lastOf(const std::vector<DrawRecord>& draws) {
    return draws.empty() ? std::nullopt : std::optional<DrawRecord>(draws.back());
}

std::string unreadablePage(int year) {
    return std::to_string(year) + "年的开奖数据网页中没有读到开奖号码，可能是开奖数据网址有误或者网页格式已经改变";
}

} // namespace

// With currentYear 2024 and years 3: an empty history reads from 2021. A history starting at
// 2019001 (5 > 3) is replaced from 2021. One starting in 2022 appends from the latest draw's year.
// Every case is clamped to kFirstOnlineYear.
HistoryUpdatePlan planHistoryUpdate(const std::vector<DrawRecord>& history, int years, int currentYear) {
    HistoryUpdatePlan plan;
    plan.lastYear = currentYear;
    if (history.empty()) {
        plan.firstYear = currentYear - years;
    } else if (currentYear - periodYear(history.front().period) > years) {
        plan.replace = true;
        plan.firstYear = currentYear - years;
    } else {
        plan.firstYear = periodYear(history.back().period);
    }
    plan.firstYear = std::max(plan.firstYear, kFirstOnlineYear);
    return plan;
}

// Within a year only the next in-year number follows, e.g. 2024005 then 2024006. Across years only
// in-year number 1 of the following year follows.
bool followsOn(std::int32_t before, std::int32_t period) {
    if (periodYear(period) == periodYear(before))
        return period == before + 1;
    return periodYear(period) == periodYear(before) + 1 && inYearNumber(period) == 1;
}

FollowingDraws drawsAfter(const YearPage& page, int year, const std::optional<DrawRecord>& latest) {
    const bool sameYear = latest && periodYear(latest->period) == year;
    // On the latest draw's own year, map keys up to its in-year number are skipped by lower_bound.
    // Other years start from 1.
    const int start = sameYear ? inYearNumber(latest->period) + 1 : 1;
    FollowingDraws following;
    std::optional<DrawRecord> previous = latest;
    for (auto it = page.draws.lower_bound(start); it != page.draws.end(); ++it) {
        const PageDraw& row = it->second;
        const std::int32_t period = year * 1000 + row.inYear;
        // A page of an earlier year than the latest draw's adds nothing before it.
        if (previous && period <= previous->period)
            continue;
        // The first break in the sequence ends the year. gapBefore records the period, and the
        // draws built before it are still returned.
        if (previous && !followsOn(previous->period, period)) {
            following.gapBefore = period;
            break;
        }
        const std::optional<DrawNumbers> before =
            previous ? std::optional<DrawNumbers>(previous->numbers()) : std::nullopt;
        // Each draw is built against the one before it in this run, starting from latest. The
        // first draw of an empty history has no previous.
        following.draws.push_back(buildDrawRecord(row.numbers, before, period, PeriodRule::Online, row.date));
        previous = following.draws.back();
    }
    return following;
}

HistoryUpdate::HistoryUpdate(Store& store, std::string base, int years, int currentYear)
    : store_(store), base_(std::move(base)), plan_(planHistoryUpdate(store.history(), years, currentYear)),
      year_(plan_.firstYear) {
    // Set before any page arrives, so a failure on the first page can still state the latest
    // period.
    outcome_.latest = latestOf(store_.history());
    if (plan_.replace) {
        // Stored draws are counted per year before anything is read. replaceHistory compares these
        // counts with what the pages gave.
        for (const DrawRecord& draw : store_.history())
            ++storedPerYear_[periodYear(draw.period)];
    }
    // A first year past the last year finishes at once with the message for no new draws, since
    // nothing is stored.
    if (year_ > plan_.lastYear)
        finish(std::nullopt);
}

std::optional<std::string> HistoryUpdate::nextAddress() const {
    if (finished_)
        return std::nullopt;
    // year_ changes only in nextYear, so a retry asks for the same year's page again.
    return resultsPageAddress(base_, year_);
}

void HistoryUpdate::pageArrived(const FetchReply& reply) {
    if (finished_)
        return;
    // Whatever a page does to the reader, the update ends with a message, never an exception
    // through the caller's event loop.
    try {
        readPage(reply);
    } catch (const std::exception& e) {
        finish(std::string("读取开奖数据时出错：") + e.what() + standing());
    }
}

void HistoryUpdate::readPage(const FetchReply& reply) {
    if (!reply.ok) {
        finish("无法连接开奖数据服务器，已更新到" + latestText(outcome_.latest) + "\n（" + reply.error + "）");
        return;
    }
    const std::vector<std::string> bodies = tableBodyTexts(reply.body);
    // Up to kPageRetries replies without any table body are ignored. After that the check below
    // ends the update as an unreadable page.
    if (bodies.empty() && ++attempts_ <= kPageRetries)
        return; // the same page is asked for again
    const YearPage page = readYearPage(bodies, year_);
    // Only a results table that lists no row at all means "no draw yet" (the first days of a
    // year); no table, or rows none of which read as draws of the year, is a page we cannot read.
    if (bodies.empty() || (page.draws.empty() && page.rows > 0)) {
        finish(unreadablePage(year_) + standing());
        return;
    }
    if (plan_.replace)
        readAgain(page);
    else
        append(page);
}

void HistoryUpdate::append(const YearPage& page) {
    // The latest stored draw is looked up again for each year, because appendDraws of the year
    // before changed it.
    const FollowingDraws following = drawsAfter(page, year_, lastOf(store_.history()));
    try {
        store_.appendDraws(following.draws);
    } catch (const std::exception& e) {
        storeFailed(following.draws, e);
        return;
    }
    // Counts and latest change only after appendDraws returned, so a failed store leaves them as
    // they were.
    outcome_.stored += static_cast<int>(following.draws.size());
    outcome_.latest = latestOf(store_.history());
    // A gap ends the update only after the draws before it are stored.
    if (following.gapBefore) {
        finish("第" + std::to_string(*following.gapBefore) + "期之前的开奖号码缺失，已更新到" +
               latestText(outcome_.latest));
        return;
    }
    nextYear();
}

void HistoryUpdate::readAgain(const YearPage& page) {
    // The re-read continues from the last draw read so far, not from the store. For the first year
    // read_ is empty, so the page's draws start at in-year 1 without a previous draw. A gap stops
    // the update before anything is stored.
    const FollowingDraws following = drawsAfter(page, year_, lastOf(read_));
    if (following.gapBefore) {
        finish("第" + std::to_string(*following.gapBefore) + "期之前的开奖号码缺失" + standing());
        return;
    }
    read_.insert(read_.end(), following.draws.begin(), following.draws.end());
    nextYear();
}

// The store's table and the history in memory disagree when another program stored draws while
// this one ran: the history is loaded again so that what the user sees is what is stored.
void HistoryUpdate::storeFailed(const std::vector<DrawRecord>& draws, const std::exception& failure) {
    // The reload may fail as well. Then latest keeps its earlier value and only the message below
    // reports the failure.
    try {
        store_.reloadHistory();
        outcome_.reloaded = true;
        outcome_.latest = latestOf(store_.history());
    } catch (const std::exception&) {
        // the message below still says what failed
    }
    const std::vector<DrawRecord>& history = store_.history();
    // binary_search by period needs the reloaded history sorted by ascending period. It finds the
    // first new draw that the reload shows as already stored.
    const auto alreadyStored = std::find_if(draws.begin(), draws.end(), [&history](const DrawRecord& draw) {
        return std::binary_search(history.begin(), history.end(), draw,
                                  [](const DrawRecord& a, const DrawRecord& b) { return a.period < b.period; });
    });
    if (alreadyStored != draws.end()) {
        finish("第" + std::to_string(alreadyStored->period) + "期已经存入（可能是另一个程序存入的），已更新到" +
               latestText(outcome_.latest));
        return;
    }
    finish(std::string("无法存入开奖号码：") + failure.what() + "\n已更新到" + latestText(outcome_.latest));
}

void HistoryUpdate::nextYear() {
    // Retries are counted per year, so each new page gets the full kPageRetries.
    attempts_ = 0;
    if (++year_ <= plan_.lastYear)
        return;
    if (plan_.replace) {
        replaceHistory();
        return;
    }
    outcome_.complete = true;
    finish(std::nullopt);
}

// The re-read may add and correct draws but never thin out a year it keeps.
void HistoryUpdate::replaceHistory() {
    // Nothing read at all is taken for a failure of the site, not for an empty history.
    if (read_.empty()) {
        finish("开奖数据网页中没有读到开奖号码" + standing());
        return;
    }
    // readPerYear[year] inserts 0 for a year with no draw read, so a stored year missing from the
    // pages fails the check.
    std::map<int, int> readPerYear;
    for (const DrawRecord& draw : read_)
        ++readPerYear[periodYear(draw.period)];
    for (const auto& [year, stored] : storedPerYear_) {
        // Years before firstYear are left out of the replacement and so are not compared. Stored
        // 300 for 2023 against 298 read stops the update.
        if (year >= plan_.firstYear && readPerYear[year] < stored) {
            finish(std::to_string(year) + "年的开奖号码没有读全（网页上读到" + std::to_string(readPerYear[year]) +
                   "期，已存" + std::to_string(stored) + "期）" + standing());
            return;
        }
    }
    try {
        store_.replaceHistory(read_);
    } catch (const std::exception& e) {
        finish(std::string("无法存入开奖号码：") + e.what() + standing());
        return;
    }
    outcome_.replaced = true;
    outcome_.stored = static_cast<int>(read_.size());
    outcome_.latest = latestOf(store_.history());
    read_.clear();
    outcome_.complete = true;
    finish(std::nullopt);
}

// In replace mode nothing is stored before the end, so a failure says the history did not change.
std::string HistoryUpdate::standing() const {
    if (plan_.replace)
        return "，历史号码没有改变，最新一期为" + latestText(outcome_.latest);
    return "，已更新到" + latestText(outcome_.latest);
}

// A failure text takes precedence. Otherwise the message reports a replacement, then new draws,
// then none. read_ is emptied on every path.
void HistoryUpdate::finish(const std::optional<std::string>& failure) {
    finished_ = true;
    read_.clear();
    if (failure) {
        outcome_.message = *failure;
    } else if (outcome_.replaced) {
        outcome_.message = "在线更新完成：超出统计年数的旧号码已删除，重新存入" + std::to_string(outcome_.stored) +
                           "期开奖号码，最新一期为" + latestText(outcome_.latest);
    } else if (outcome_.stored > 0) {
        outcome_.message = "在线更新完成，新存入" + std::to_string(outcome_.stored) + "期开奖号码，最新一期为" +
                           latestText(outcome_.latest);
    } else {
        outcome_.message = "在线更新完成，没有新的开奖号码，最新一期为" + latestText(outcome_.latest);
    }
}

} // namespace kestrel
