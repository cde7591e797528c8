/*
 * Holds the tab widget, a read-only summary field and the export and details buttons. showResult
 * rebuilds every page from an ErrorValues and keeps copies of the values and of the counted
 * formulas. openDetails later hands those formulas to a new DetailListWindow. The export button is
 * created but not connected here.
 */
#include "ui/analysis/error_value_window.h"

#include "ui/analysis/detail_list_window.h"
#include "ui/analysis/error_value_page.h"
#include "ui/widgets/controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::ui {

ErrorValueWindow::ErrorValueWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ErrorValueWindow"));
    setWindowTitle(QStringLiteral("杀留值排序(鼠标双击列表反向排序)"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("errorValueTabs"));

    auto* resultLabel = new QLabel(QStringLiteral("计算结果"), this);
    result_ = makeField(QStringLiteral("resultField"), QString(), this);
    result_->setReadOnly(true);
    resultLabel->setBuddy(result_);
    export_ = makeButton("cmdExport", QStringLiteral("导出列表(&E)"), this);
    details_ = makeButton("cmdDetails", QStringLiteral("详细结果列表(&D)"), this);
    connect(details_, &QPushButton::clicked, this, &ErrorValueWindow::openDetails);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(resultLabel);
    bottom->addWidget(result_, 1);
    bottom->addWidget(export_);
    bottom->addWidget(details_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(bottom);
    resize(1000, 700);
}

void ErrorValueWindow::showResult(const ErrorValues& values, const Prediction& prediction) {
    // Each tab is removed before its page is deleted, so the tab widget never holds a deleted
    // widget. Index 0 is emptied repeatedly until no tab is left.
    while (tabs_->count() > 0) {
        QWidget* old = tabs_->widget(0);
        tabs_->removeTab(0);
        delete old;
    }
    for (const ErrorValueTab& tab : values.tabs)
        tabs_->addTab(new ErrorValuePage(tab, tabs_), QStringLiteral("第%1").arg(tab.position));
    tabs_->setCurrentIndex(0);
    result_->setText(toQString(values.summary));
    values_ = values;
    counted_ = prediction.counted;
    // The details button is shown or hidden on every call, following the prediction.
    details_->setVisible(prediction.detailsShown);
}

ErrorValuePage* ErrorValueWindow::page(int index) const {
    // tabs_->widget gives null for an index out of range, so this returns null there too.
    return qobject_cast<ErrorValuePage*>(tabs_->widget(index));
}

void ErrorValueWindow::openDetails() {
    // A new list is made on every press and parented to this window. It is announced before open()
    // so receivers get it before it shows.
    auto* list = new DetailListWindow(counted_, this);
    emit detailsOpened(list);
    list->open();
}

} // namespace kestrel::ui
