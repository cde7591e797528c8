#pragma once
// The formula list of the main window: one row per formula of the current table, with the
// columns 序号 … 最后连对 and the hidden idx. Rows start in list (idx) order and can be re-sorted
// by a statistic; the selection flags stay with the formulas, by ordinal in list order.

#include "core/evaluate/selection_flags.h"
#include "core/evaluate/yansuan.h"
#include "core/formula/formula_record.h"

#include <QAbstractTableModel>
#include <QColor>
#include <array>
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

    explicit FormulaListModel(QObject* parent = nullptr);

    // The full rebuild: the rows of the current table in list order, every formula selected.
    // caption is the current position's ("第一" … "第五"); weighted picks the 正确率 header.
    void rebuild(std::vector<FormulaRecord> formulas, const QString& caption, bool showChinese, bool weighted);
    // Chinese (gongshiCN) or code (gongshi) form in the 公式 column; flags and results stay.
    void setShowChinese(bool showChinese);

    // The results of an evaluation of this list's formulas (ordinal k is the k-th formula in
    // list order): 计算值 and the statistics columns. The formulas carry idx = ordinal
    // afterwards, as the table does.
    void setResults(const std::vector<EvaluatedFormula>& evaluated);

    // Selection flags by ordinal (list order), for the evaluation's computed values.
    const std::vector<bool>& selection() const { return flags_.flags(); }
    const SelectionFlags& flags() const { return flags_; }
    // Flags kept across a rebuild; slots past the given ones are selected, extra ones dropped.
    void setFlags(SelectionFlags flags);
    void selectAll();
    void invertSelection();
    void toggleRow(int row);

    // Colours green the 计算值 cells that show the same value as row's; white the others.
    void highlightValueOfRow(int row);
    // Re-sorts the rows ascending by the statistic of column (Rate … LastRight), formulas
    // never evaluated first, ties in list order. Other columns keep the order.
    void sortByColumn(int column);

    const std::vector<FormulaRecord>& formulas() const { return formulas_; }
    // The grid row → idx table the other commands work with.
    std::optional<int> idxOfRow(int row) const;
    bool isSelected(int row) const;
    // The ordinal (1-based place in list order, the flag's slot) of the formula shown in row.
    int ordinalOfRow(int row) const { return static_cast<int>(formulaOf(row)) + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant display(int row, int column) const;
    QVariant background(int row, int column) const;
    QVariant foreground(int row, int column) const;
    // Index into formulas_ of the formula shown in row.
    std::size_t formulaOf(int row) const { return order_[static_cast<std::size_t>(row)]; }
    void emitColumnChanged(int column, const QList<int>& roles);

    struct Result {
        QString value;
        QString rate;
        std::array<int, 4> runs{}; // longest wrong, longest right, last wrong, last right
        bool evaluated = false;
    };

    std::vector<FormulaRecord> formulas_; // list order
    std::vector<std::size_t> order_;      // row → index into formulas_ and results_
    SelectionFlags flags_;                // by ordinal: formulas_[k] has ordinal k + 1
    std::vector<Result> results_;
    std::optional<QString> highlighted_; // the 计算值 shown green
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
