#pragma once
// The history grid of the main window: one row per stored draw in period order, the period
// number and the five numbers; the number column of the current position is bold and blue.

#include "core/history/draw_record.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <vector>

namespace kestrel::ui {

class HistoryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Period, ColumnCount = 1 + kPositionCount }; // columns 1..5: positions 1..5

    // Column widths in twips.
    static std::vector<int> columnTwips();

    explicit HistoryGridModel(QObject* parent = nullptr);

    void setDraws(const std::vector<DrawRecord>& draws);
    // Position 1..5 whose column is highlighted.
    void setCurrentPosition(int position);
    int currentPosition() const { return position_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        std::int32_t period;
        DrawNumbers numbers;
    };

    std::vector<Row> rows_;
    int position_ = 1;
    QColor highlightText_;
    QFont highlightFont_;
};

} // namespace kestrel::ui
