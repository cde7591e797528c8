#pragma once
// The formula list of the main window over the core's list of the current position: one row per
// formula, the columns 序号 … 最后连对 and the hidden idx. The order, the selection and the
// results are the core list's; this model formats them, colours them and signals their changes.

#include "core/book/formula_list.h"

#include <QAbstractTableModel>
#include <QColor>
#include <optional>
#include <vector>

namespace kestrel::ui {

class FormulaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Ordinal,
        Formula,
        Category,
        Sense,
        Value,
        Rate,
        LongestWrong,
        LongestRight,
        LastWrong,
        LastRight,
        Idx, // hidden
        ColumnCount
    };

    // Column widths in twips, the hidden idx column 0.
    static std::vector<int> columnTwips();

    explicit FormulaListModel(FormulaList& list, QObject* parent = nullptr);

    // Around every rebuild of the list: views must not read it while it changes.
    void listAboutToChange() { beginResetModel(); }
    void listChanged() { endResetModel(); }
    // caption is the current position's ("第一" … "第五"); weighted picks the 正确率 header.
    void setCaption(const QString& caption, bool weighted);
    // Chinese (chinese) or code (code) form in the 公式 column; flags and results stay.
    void setShowChinese(bool showChinese);
    bool showChinese() const { return showChinese_; }
    // The list has the results of an evaluation: 计算值 and the statistics columns.
    void resultsChanged();

    // Selection flags by ordinal (list order).
    const std::vector<bool>& selection() const { return list_.flags().flags(); }
    const SelectionFlags& flags() const { return list_.flags(); }
    void selectAll();
    void invertSelection();
    void toggleRow(int row);
    // The core list's flags were changed other than through this model: repaints every 序号 cell.
    void flagsChanged();
    // Colours green the 计算值 cells that show the same value as row's; white the others.
    void highlightValueOfRow(int row);
    // Re-sorts the rows by the statistic of column (Rate … LastRight); other columns keep the
    // order.
    void sortByColumn(int column);

    const std::vector<FormulaRecord>& formulas() const { return list_.formulas(); }
    std::optional<int> idxOfRow(int row) const { return list_.idxOfRow(row); }
    bool isSelected(int row) const { return list_.isSelectedRow(row); }
    int ordinalOfRow(int row) const { return list_.ordinalOfRow(row); }
    // How the formula of row compares with chance (the rate column's tooltip); empty until the
    // list has results.
    QString chanceText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant display(int row, int column) const;
    QVariant background(int row, int column) const;
    QVariant foreground(int row, int column) const;
    void emitColumnChanged(int column, const QList<int>& roles);

    FormulaList& list_;
    QString caption_;
    bool showChinese_ = true;
    bool weighted_ = true;

    QColor selectedBackground_;
    QColor unselectedBackground_;
    QColor selectedText_;
    QColor valueBackground_;
    QColor sameValueBackground_;
    QColor valueText_;
};

} // namespace kestrel::ui
