/*
 * Shows, in a status-bar label, the current row's rate and the model's chanceText for that row.
 * The text is rebuilt whenever the view's current row changes or the model signals data, reset or
 * layout changes. The label is cleared when there is no current row or the row has no chance text,
 * for example before it is evaluated.
 */
#include "ui/formula/formula_chance_status.h"

#include "ui/formula/formula_list_model.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace kestrel::ui {

FormulaChanceStatus::FormulaChanceStatus(FormulaListModel& model, QAbstractItemView& view, QWidget* parent)
    : QLabel(parent), model_(model), view_(view) {
    setObjectName(QStringLiteral("lblChance"));
    // view must already have its model set here, since the selection model comes from it.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this, &FormulaChanceStatus::showCurrent);
    connect(&model, &QAbstractItemModel::dataChanged, this, &FormulaChanceStatus::showCurrent);
    connect(&model, &QAbstractItemModel::modelReset, this, &FormulaChanceStatus::showCurrent);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &FormulaChanceStatus::showCurrent);
}

void FormulaChanceStatus::showCurrent() {
    const QModelIndex current = view_.currentIndex();
    const QString chance = current.isValid() ? model_.chanceText(current.row()) : QString();
    if (chance.isEmpty()) {
        setText({});
        return;
    }
    // The rate is taken from the Rate cell's display text, so it matches what the list shows.
    const QString rate = model_.index(current.row(), FormulaListModel::Rate).data().toString();
    setText(QStringLiteral("当前公式：正确率 %1，%2").arg(rate, chance));
}

} // namespace kestrel::ui
