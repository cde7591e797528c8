/*
 * Serves the per-position summary of a walk-forward test to Qt views as a flat, read-only table.
 * setSummary swaps in a whole new vector inside a model reset. data answers the position and
 * period columns directly and sends every rate column through rateColumn, moving keep columns back
 * by kKeepOffset so one switch serves both halves. Headers and tooltips come from two parallel
 * arrays indexed by column, and each array is checked at compile time to hold ColumnCount entries.
 */
#include "ui/analysis/backtest_summary_model.h"

#include "ui/widgets/controls.h"

namespace kestrel::ui {
namespace {

constexpr const char* kHeaders[] = {"位置", "期数",     "杀对次数", "杀对率%", "机会率%", "提升",
                                    "p值",  "留中次数", "留中率%",  "机会率%", "提升",    "p值"};
static_assert(std::size(kHeaders) == BacktestSummaryModel::ColumnCount);
// Distance from the kill group to the keep group: KeepHits is 7 and KillHits is 2, so 5. KeepRate
// (8) minus 5 gives KillRate (3). This only holds while the keep columns are declared in the same
// order as the kill columns.
constexpr int kKeepOffset = BacktestSummaryModel::KeepHits - BacktestSummaryModel::KillHits;

// Columns KillHits..KillP of a rate.
QVariant rateColumn(const HitRate& rate, int column) {
    // Only the Kill* ids are matched. A keep column passed in without subtracting kKeepOffset
    // falls to default and shows nothing.
    switch (column) {
    case BacktestSummaryModel::KillHits:
        return rate.hits;
    case BacktestSummaryModel::KillRate:
        return toQString(percentText(rate.rate()));
    case BacktestSummaryModel::KillChance:
        return toQString(percentText(rate.chance()));
    case BacktestSummaryModel::KillLift:
        return toQString(liftText(rate.lift()));
    case BacktestSummaryModel::KillP:
        return toQString(pValueFigure(rate.pValue));
    default:
        return {};
    }
}

// An empty entry means the column has no tooltip. headerData tests the first character for this.
const char* kTips[] = {
    "",
    "",
    "滤杀号码都没有开出的期数",
    "",
    "杀s个号码时每期偶然杀对的机会为1-s/15，这里是各期的平均",
    "杀对率减机会率（百分点）",
    "号码与开奖无关时偶然杀对这么多次或更多的概率（泊松二项分布精确计算）；越小越不像偶然",
    "保留号码中有开奖号的期数",
    "",
    "留k个号码时每期偶然留中的机会为k/15，这里是各期的平均",
    "留中率减机会率（百分点）",
    "号码与开奖无关时偶然留中这么多次或更多的概率（泊松二项分布精确计算）；越小越不像偶然",
};
static_assert(std::size(kTips) == BacktestSummaryModel::ColumnCount);

} // namespace

void BacktestSummaryModel::setSummary(std::vector<PositionSummary> summary) {
    beginResetModel();
    summary_ = std::move(summary);
    endResetModel();
}

int BacktestSummaryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(summary_.size());
}

int BacktestSummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BacktestSummaryModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // checkIndex above keeps the row inside summary_, so this cast and subscript are in range.
    const PositionSummary& row = summary_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (column == Position)
        return row.position;
    // Both rates carry a period count; this column shows the kill one.
    if (column == Periods)
        return row.kill.periods;
    // Columns 2 to 6 go to the kill rate unchanged. Later columns are shifted first, so KeepP (11)
    // becomes 6, which is KillP.
    return column < KeepHits ? rateColumn(row.kill, column) : rateColumn(row.keep, column - kKeepOffset);
}

QVariant BacktestSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kHeaders[section]);
    // A column with an empty tip string gets no tooltip at all.
    if (role == Qt::ToolTipRole && *kTips[section] != '\0')
        return QString::fromUtf8(kTips[section]);
    return {};
}

} // namespace kestrel::ui
