#pragma once
// The grid of the history list window over the core's layout: rows and columns come from it,
// so thousands of per-tally columns cost nothing until they are painted. The cells of the
// ranking that hold the drawn number are blue.

#include "core/analysis/history_list.h"

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

namespace kestrel::ui {

class HistoryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Widths in twips of the columns before the per-tally ones, and of each per-tally column.
    static std::vector<int> columnTwips();
    static constexpr int kPerTallyTwips = 1600;

    explicit HistoryListModel(QObject* parent = nullptr);

    void setList(HistoryList list);
    const HistoryList& list() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    HistoryList list_;
    QColor highlight_;
    QColor highlightText_;
};

} // namespace kestrel::ui
