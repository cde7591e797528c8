/*
 * Table model over a shared, read-only Backtest: one row per BacktestRow across eight fixed
 * columns, with text for display and background colours on the two outcome columns. setBacktest
 * resets the model so views reload everything; a null backtest gives no rows.
 */
#include "ui/analysis/backtest_rows_model.h"

#include "ui/widgets/controls.h"

#include <QColor>

namespace kestrel::ui {
namespace {

constexpr const char* kHeaders[] = {"计算期号", "位置", "滤杀号码", "保留号码", "开奖期号", "开奖号", "杀对", "留中"};
// Keeps the header texts in step with the column enumeration.
static_assert(std::size(kHeaders) == BacktestRowsModel::ColumnCount);

const QColor kKillWrong(255, 220, 220);
const QColor kKeepHit(205, 240, 205);

} // namespace

void BacktestRowsModel::setBacktest(std::shared_ptr<const Backtest> backtest) {
    beginResetModel();
    backtest_ = std::move(backtest);
    endResetModel();
}

int BacktestRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and none without a backtest.
    return parent.isValid() || !backtest_ ? 0 : static_cast<int>(backtest_->rows.size());
}

int BacktestRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BacktestRowsModel::data(const QModelIndex& index, int role) const {
    // A valid index also lies within rowCount, which is zero without a backtest, so backtest_ is
    // set past this line.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const BacktestRow& row = backtest_->rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::BackgroundRole) {
        // The rare outcomes stand out: a struck number drawn, a kept number drawn.
        if (index.column() == KillRight && !row.killRight())
            return kKillWrong;
        if (index.column() == KeepHit && row.keepHit())
            return kKeepHit;
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Period:
        return row.period;
    case Position:
        return row.position;
    case Struck:
        return toQString(numberList(row.struck));
    case Kept:
        return toQString(numberList(row.kept));
    case DrawnPeriod:
        return row.drawnPeriod;
    case Drawn:
        return row.drawn;
    case KillRight:
        return row.killRight() ? QStringLiteral("对") : QStringLiteral("错");
    case KeepHit:
        return row.keepHit() ? QStringLiteral("中") : QStringLiteral("未中");
    default:
        return {};
    }
}

QVariant BacktestRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, other roles and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kHeaders[section]);
}

} // namespace kestrel::ui
