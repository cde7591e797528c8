#pragma once
// The history grid of the main window: one row per stored draw in period order, the period
// number and the five numbers; the number column of the current position is bold and blue.
// While the per-period option is on, one more column per formula of the page shown (up to 500
// formulas of the current list from a first ordinal) shows the core's period cells: the number,
// blue where its prediction came true and green where not.

#include "core/evaluate/period_cells.h"
#include "core/evaluate/table_evaluation.h"
#include "core/game/draw_record.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrel::ui {

class HistoryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Period, ColumnCount = 1 + kPositionCount }; // columns 1..5: positions 1..5

    // Column widths in twips: the period and number columns, then every formula column.
    static std::vector<int> columnTwips();
    static constexpr int kFormulaColumnTwips = 760;

    explicit HistoryGridModel(QObject* parent = nullptr);

    // The draws, and formulaColumns empty formula columns (0 while the option is off) for the
    // formulas of ordinals firstOrdinal, firstOrdinal + 1, ...; the evaluation fills them.
    void setDraws(const std::vector<DrawRecord>& draws, int formulaColumns = 0, int firstOrdinal = 1);
    // Fills the columns of formulas (ordinal k is column 6 + k - firstOrdinal). Ordinals outside
    // the formula columns of setDraws are left out.
    void setPeriodColumns(std::span<const PeriodColumn> columns);
    int formulaColumnCount() const { return formulaColumns_; }
    int firstOrdinal() const { return firstOrdinal_; }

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

    const CompactCell& cell(int row, int column) const {
        return cells_[static_cast<std::size_t>(column - ColumnCount) * rows_.size() + static_cast<std::size_t>(row)];
    }
    QVariant formulaData(const CompactCell& cell, int role) const;

    std::vector<Row> rows_;
    int formulaColumns_ = 0;
    int firstOrdinal_ = 1;
    std::vector<CompactCell> cells_; // column-major: formula column k - 1 holds rows_.size() cells
    int position_ = 1;
    QColor highlightText_;
    QFont highlightFont_;
    QColor rightBackground_;
    QColor wrongBackground_;
    QColor rightText_;
};

} // namespace kestrel::ui
