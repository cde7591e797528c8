/*
 * Keeps search results in arrival order and shows them in three columns: the formula's Chinese
 * text, its correct rate and, when present, its holdout rate. Both rates are shown to four
 * decimals. append adds each batch as a single row insertion and remembers whether any result so
 * far had a holdout rate. chineseLines returns the formula texts in row order.
 */
#include "ui/search/search_results_model.h"

#include "ui/widgets/controls.h"

namespace kestrel::ui {
namespace {

QString rateText(float rate) {
    // Example: a rate of 0.5 shows as 0.5000.
    return QString::number(static_cast<double>(rate), 'f', 4);
}

} // namespace

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultsModel::append(std::span<const SearchResult> results) {
    // An empty batch must not start an insertion, because beginInsertRows would be given a last
    // row of first - 1.
    if (results.empty())
        return;
    const int first = static_cast<int>(results_.size());
    beginInsertRows({}, first, first + static_cast<int>(results.size()) - 1);
    for (const SearchResult& result : results) {
        results_.push_back(result);
        // Once set, hasHoldout_ stays true for all later batches.
        hasHoldout_ = hasHoldout_ || result.holdoutRate.has_value();
    }
    endInsertRows();
}

std::vector<std::string> SearchResultsModel::chineseLines() const {
    std::vector<std::string> lines;
    lines.reserve(results_.size());
    for (const SearchResult& result : results_)
        lines.push_back(result.chinese);
    return lines;
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(results_.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const SearchResult& result = results_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case FormulaColumn:
        return toQString(result.chinese);
    case RateColumn:
        return rateText(result.score.rate);
    case HoldoutColumn:
        // A result without a holdout rate shows an empty cell rather than zero.
        return result.holdoutRate ? rateText(*result.holdoutRate) : QString();
    default:
        return {};
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FormulaColumn:
        return QStringLiteral("公式");
    case RateColumn:
        return QStringLiteral("正确率");
    case HoldoutColumn:
        return QStringLiteral("验证正确率");
    default:
        return {};
    }
}

} // namespace kestrel::ui
