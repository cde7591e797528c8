#pragma once
// The grid of the parameter reference window: one row per attribute name of the formula
// notation, its value in the latest draw under the position (第一 … 第五) or under 总位 for the
// attributes of the whole draw.

#include "core/game/draw_record.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

namespace kestrel::ui {

class ReferenceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Label, WholeDraw = 1 + kPositionCount, ColumnCount }; // 1..5: positions 1..5
    static constexpr int kRowCount = 40;

    // Column widths in twips.
    static std::vector<int> columnTwips();

    explicit ReferenceModel(QObject* parent = nullptr);

    // The values of draw; none leaves every value cell empty.
    void setDraw(const std::optional<DrawRecord>& draw);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<DrawRecord> draw_;
};

} // namespace kestrel::ui
