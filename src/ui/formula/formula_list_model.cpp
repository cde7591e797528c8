/*
 * Implements a read-only table model over a FormulaList. The list holds the formulas, their
 * selection flags, the highlight and the results. The model maps rows and columns onto them and
 * emits the change signals the view needs. Each mutator calls the list first and then signals only
 * the cells whose look depends on the change, such as the 序号 column for flags or the Value column
 * for the highlight. Sorting goes through the layout signals and moves persistent indexes by the
 * list's old-to-new row table. A hidden Idx column follows the visible ones.
 */
#include "ui/formula/formula_list_model.h"

#include "ui/widgets/controls.h"

#include <QApplication>
#include <QPalette>

namespace kestrel::ui {
namespace {

// Idx comes right after the list's kListColumnCount columns. The assert keeps the enum and that
// count in step.
static_assert(kListColumnCount == FormulaListModel::Idx, "the hidden idx column follows the list's own");

// The roles of the 序号 cell that show a selection flag.
const QList<int> kFlagRoles = {Qt::BackgroundRole, Qt::ForegroundRole};

} // namespace

// Widths are in twips, 1440 to the inch, in column order, and the final 0 belongs to Idx.
std::vector<int> FormulaListModel::columnTwips() {
    // 序号 is wide enough for five-digit ordinals, 正确率 for weighted sums such as
    // "94.9460% (8587916/9045050)".
    return {720, 4800, 500, 420, 600, 3600, 800, 800, 800, 800, 0};
}

// A selected 序号 cell is white on blue, and an unselected one takes the palette's button colour.
// Value cells are blue text on white, or on green where highlighted.
FormulaListModel::FormulaListModel(FormulaList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), selectedBackground_(Qt::blue),
      unselectedBackground_(QApplication::palette().color(QPalette::Button)), selectedText_(Qt::white),
      valueBackground_(Qt::white), sameValueBackground_(Qt::green), valueText_(Qt::blue) {}

void FormulaListModel::setCaption(const QString& caption, bool weighted) {
    // An unchanged caption returns early, which avoids repainting the header and the whole
    // Category column.
    if (caption == caption_ && weighted == weighted_)
        return;
    caption_ = caption;
    weighted_ = weighted;
    // weighted_ changes the Rate header through listColumnHeader, and the caption fills every
    // Category cell.
    emit headerDataChanged(Qt::Horizontal, Rate, Rate);
    emitColumnChanged(Category, {Qt::DisplayRole});
}

void FormulaListModel::setShowChinese(bool showChinese) {
    if (showChinese == showChinese_)
        return;
    showChinese_ = showChinese;
    emitColumnChanged(Formula, {Qt::DisplayRole});
}

void FormulaListModel::resultsChanged() {
    // An empty list has no row 0, so it emits nothing. Otherwise the rectangle spans every row
    // from Value to Idx.
    if (!list_.empty())
        emit dataChanged(index(0, Value), index(rowCount() - 1, Idx),
                         {Qt::DisplayRole, Qt::BackgroundRole, Qt::ToolTipRole});
}

void FormulaListModel::selectAll() {
    list_.selectAll();
    flagsChanged();
}

void FormulaListModel::invertSelection() {
    list_.invertSelection();
    flagsChanged();
}

void FormulaListModel::flagsChanged() {
    emitColumnChanged(Ordinal, kFlagRoles);
}

void FormulaListModel::toggleRow(int row) {
    // Out-of-range rows are ignored, so the list is never asked about them.
    if (row < 0 || row >= rowCount())
        return;
    list_.toggleRow(row);
    const QModelIndex cell = index(row, Ordinal);
    emit dataChanged(cell, cell, kFlagRoles);
}

void FormulaListModel::highlightValueOfRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    list_.highlightValueOfRow(row);
    // A new highlight can change any row's Value background, so the whole column is signalled.
    emitColumnChanged(Value, {Qt::BackgroundRole});
}

void FormulaListModel::sortByColumn(int column) {
    // Only Rate through LastRight can be sorted. column - Rate gives the ListStatistic, so Rate
    // itself is statistic 0.
    if (column < Rate || column > LastRight)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // sortBy returns each old row's new row. For example, newRow[3] == 0 means the formula at row
    // 3 moved to the top.
    const std::vector<int> newRow = list_.sortBy(static_cast<ListStatistic>(column - Rate));
    // Persistent indexes, such as the view's current cell, move to their formula's new row, so
    // they follow the formula and not the position.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& old : from)
        to.append(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int FormulaListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children, as in any flat table.
    return parent.isValid() ? 0 : list_.size();
}

int FormulaListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FormulaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return display(index.row(), index.column());
    case Qt::BackgroundRole:
        return background(index.row(), index.column());
    case Qt::ForegroundRole:
        return foreground(index.row(), index.column());
    case Qt::ToolTipRole:
        // Only Rate cells have a tooltip, the same chance text that the status label shows.
        return index.column() == Rate ? QVariant(chanceText(index.row())) : QVariant();
    default:
        return {};
    }
}

QVariant FormulaListModel::display(int row, int column) const {
    const FormulaRecord& f = list_.formulaAtRow(row);
    switch (column) {
    case Ordinal:
        // The ordinal is the display position plus one, so it renumbers after a sort.
        return row + 1;
    case Formula:
        return QString::fromStdString(showChinese_ ? f.chinese : f.code);
    case Category:
        return caption_;
    case Sense:
        return senseText(f.kill);
    case Idx:
        // A formula without an idx shows an empty cell.
        return f.idx ? QVariant(*f.idx) : QVariant();
    default:
        break;
    }
    // The remaining columns read the row's result, and they stay blank until the row is evaluated.
    const FormulaList::Result& r = list_.resultAtRow(row);
    if (!r.evaluated)
        return {};
    const FormulaScore& score = r.statistics.score;
    switch (column) {
    case Value:
        return QString::fromStdString(r.value);
    case Rate:
        return QString::fromStdString(r.rate);
    case LongestWrong:
        return score.longestWrong;
    case LongestRight:
        return score.longestRight;
    case LastWrong:
        return score.lastWrong;
    default:
        // Every column left at this point shows lastRight.
        return score.lastRight;
    }
}

QString FormulaListModel::chanceText(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const FormulaList::Result& r = list_.resultAtRow(row);
    // Unevaluated rows give empty text, which FormulaChanceStatus treats as nothing to show.
    return r.evaluated ? toQString(kestrel::chanceText(r.chance, r.statistics.score.rate)) : QString();
}

// Only the 序号 and Value cells have a background of their own; other cells get the view's default.
QVariant FormulaListModel::background(int row, int column) const {
    if (column == Ordinal)
        return isSelected(row) ? selectedBackground_ : unselectedBackground_;
    if (column == Value)
        return list_.isHighlightedRow(row) ? sameValueBackground_ : valueBackground_;
    return {};
}

QVariant FormulaListModel::foreground(int row, int column) const {
    if (column == Ordinal && isSelected(row))
        return selectedText_;
    if (column == Value)
        return valueText_;
    return {};
}

QVariant FormulaListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return toQString(listColumnHeader(section, weighted_));
}

void FormulaListModel::emitColumnChanged(int column, const QList<int>& roles) {
    // Skipped on an empty list, where rowCount() - 1 would be -1 and the indexes invalid.
    if (!list_.empty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), roles);
}

} // namespace kestrel::ui
