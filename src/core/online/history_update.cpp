#include "core/online/history_update.h"

#include "core/online/page_text.h"
#include "core/store/store.h"
#include "core/store/web_address.h"

#include <algorithm>
#include <exception>

namespace kestrel {
namespace {

std::string latestText(const std::optional<std::int32_t>& latest) {
    return latest ? std::to_string(*latest) + "期" : "（还没有历史号码）";
}

std::optional<std::int32_t> latestOf(const std::vector<DrawRecord>& history) {
    return history.empty() ? std::nullopt : std::optional<std::int32_t>(history.back().period);
}

} // namespace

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

std::vector<DrawRecord> drawsAfter(const YearPage& page, int year, const std::optional<DrawRecord>& latest) {
    const bool sameYear = latest && periodYear(latest->period) == year;
    const int start = sameYear ? inYearNumber(latest->period) + 1 : 1;
    std::vector<DrawRecord> draws;
    std::optional<DrawRecord> previous = latest;
    for (auto it = page.draws.lower_bound(start); it != page.draws.end(); ++it) {
        const PageDraw& row = it->second;
        const std::int32_t period = year * 1000 + row.inYear;
        // A page of an earlier year than the latest draw's adds nothing before it.
        if (previous && period <= previous->period)
            continue;
        const std::optional<DrawNumbers> before =
            previous ? std::optional<DrawNumbers>(previous->numbers()) : std::nullopt;
        draws.push_back(BuildDrawRecord(row.numbers, before, period, PeriodRule::Online, row.date));
        previous = draws.back();
    }
    return draws;
}

HistoryUpdate::HistoryUpdate(Store& store, std::string base, int years, int currentYear)
    : store_(store), base_(std::move(base)), plan_(planHistoryUpdate(store.history(), years, currentYear)),
      year_(plan_.firstYear) {
    outcome_.latest = latestOf(store_.history());
    if (year_ > plan_.lastYear)
        finish(std::nullopt);
}

std::optional<std::string> HistoryUpdate::nextAddress() const {
    if (finished_)
        return std::nullopt;
    return resultsPageAddress(base_, year_);
}

void HistoryUpdate::pageArrived(const FetchReply& reply) {
    if (finished_)
        return;
    if (!reply.ok) {
        finish("无法连接开奖数据服务器，已更新到" + latestText(outcome_.latest) + "\n（" + reply.error + "）");
        return;
    }
    const std::vector<std::string> bodies = tableBodyTexts(reply.body);
    if (bodies.empty() && ++attempts_ <= kPageRetries)
        return; // the same page is asked for again
    const YearPage page = readYearPage(bodies, year_);
    if (plan_.replace) {
        const std::vector<DrawRecord> draws =
            drawsAfter(page, year_, read_.empty() ? std::nullopt : std::optional(read_.back()));
        read_.insert(read_.end(), draws.begin(), draws.end());
    } else {
        const std::vector<DrawRecord>& history = store_.history();
        const std::vector<DrawRecord> draws =
            drawsAfter(page, year_, history.empty() ? std::nullopt : std::optional(history.back()));
        try {
            store_.appendDraws(draws);
        } catch (const std::exception& e) {
            finish(std::string("无法存入开奖号码：") + e.what() + "\n已更新到" + latestText(outcome_.latest));
            return;
        }
        outcome_.stored += static_cast<int>(draws.size());
        outcome_.latest = latestOf(history);
    }
    nextYear();
}

void HistoryUpdate::nextYear() {
    attempts_ = 0;
    if (++year_ <= plan_.lastYear)
        return;
    if (plan_.replace) {
        // Nothing read at all is taken for a failure of the site, not for an empty history.
        if (read_.empty()) {
            finish("开奖数据网页中没有读到开奖号码，历史号码没有改变，最新一期为" + latestText(outcome_.latest));
            return;
        }
        try {
            store_.replaceHistory(read_);
        } catch (const std::exception& e) {
            finish(std::string("无法存入开奖号码：") + e.what() + "\n历史号码没有改变");
            return;
        }
        outcome_.replaced = true;
        outcome_.stored = static_cast<int>(read_.size());
        outcome_.latest = latestOf(store_.history());
        read_.clear();
    }
    outcome_.complete = true;
    finish(std::nullopt);
}

void HistoryUpdate::finish(const std::optional<std::string>& failure) {
    finished_ = true;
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
