#pragma once
// The search window's list of the formulas found since it opened: each with its Chinese text,
// its rate and, when periods were kept back, its rate over them. The Chinese export reads it.

#include "core/search/formula_search.h"

#include <QAbstractTableModel>
#include <span>
#include <string>
#include <vector>

namespace kestrel::ui {

class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FormulaColumn, RateColumn, HoldoutColumn, ColumnCount };

    explicit SearchResultsModel(QObject* parent = nullptr);

    // Appends one report's accepted formulas in one insertion.
    void append(std::span<const SearchResult> results);
    // Whether any result listed carries a rate over held-back periods.
    bool hasHoldout() const { return hasHoldout_; }
    // The Chinese texts in list order, as the export writes them.
    std::vector<std::string> chineseLines() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<SearchResult> results_;
    bool hasHoldout_ = false;
};

} // namespace kestrel::ui
