#pragma once
// The formula list of the main window: one row per formula of the current table in list order,
// with the columns 序号 … 最后连对 and the hidden idx.

#include "core/evaluate/yansuan.h"
#include "core/formula/formula_record.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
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

    // The results of an evaluation of this list's formulas (ordinal k is row k - 1): 计算值 and
    // the statistics columns. The rows carry idx = ordinal afterwards, as the table does.
    void setResults(const std::vector<EvaluatedFormula>& evaluated);
    // Selection flags by row, for the evaluation's computed values.
    const std::vector<bool>& selection() const { return selected_; }

    const std::vector<FormulaRecord>& formulas() const { return formulas_; }
    // The grid row → idx table the other commands work with.
    std::optional<int> idxOfRow(int row) const;
    bool isSelected(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant display(int row, int column) const;
    QVariant background(int row, int column) const;
    QVariant foreground(int row, int column) const;

    struct Result {
        QString value;
        QString rate;
        std::array<int, 4> runs{}; // longest wrong, longest right, last wrong, last right
        bool evaluated = false;
    };

    std::vector<FormulaRecord> formulas_;
    std::vector<bool> selected_;
    std::vector<Result> results_;
    QString caption_;
    bool showChinese_ = true;
    bool weighted_ = true;

    QColor selectedBackground_;
    QColor unselectedBackground_;
    QColor selectedText_;
    QColor valueBackground_;
    QColor valueText_;
};

} // namespace kestrel::ui
