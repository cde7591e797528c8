#pragma once
// The command strip of the main window: calculation choices and commands, the per-period
// results, the secondary windows, the settings button and the download links.

#include "ui/common/download_links.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kestrel::ui {

class UrlOpener;

class CommandPanel : public QWidget {
    Q_OBJECT
public:
    // documentation: the three buttons of the download group (documentationLinks).
    CommandPanel(UrlOpener& urlOpener, const std::vector<DocumentationLink>& documentation, QWidget* parent = nullptr);

    // Option6_0 "最优公式法" and Option6_1 "计算选中公式".
    QRadioButton* bestMethodOption() const { return bestMethod_; }
    QRadioButton* selectedMethodOption() const { return selectedMethod_; }
    // Command9 "软件设置(&T)".
    QPushButton* settingsButton() const { return settings_; }
    // Option5_1 "验证历史结果" and Text3, the period it verifies (the latest stored one).
    QRadioButton* verifyOption() const { return verify_; }
    QLineEdit* lastPeriodField() const { return lastPeriod_; }
    // Command23 "计算公式(&C)".
    QPushButton* calculateButton() const { return calculate_; }
    // "历史回测": the walk-forward test of the calculation chosen here.
    QPushButton* backtestButton() const { return backtest_; }
    // Check1: the history grid shows every formula's per-period results.
    QCheckBox* perPeriodCheck() const { return perPeriod_; }
    // Command12 "公式往期位置值结果列表".
    QPushButton* pastListButton() const { return pastList_; }
    // HScroll1: the first formula of the page of formula columns the history grid shows.
    QScrollBar* pageScrollBar() const { return pages_; }
    // cmdDcexl "导出列表到Excel": the history grid as a workbook.
    QPushButton* exportButton() const { return export_; }
    // Command22 "公式搜索(&F)".
    QPushButton* searchButton() const { return search_; }
    // Command7 "公式过滤设置".
    QPushButton* filterButton() const { return filter_; }
    // Command4 "公式参数对照说明(&I)".
    QPushButton* referenceButton() const { return reference_; }

private:
    QWidget* makeCalculation();
    QWidget* makePeriodResults();
    QWidget* makeWindows();
    QWidget* makeDownloads(UrlOpener& urlOpener, const std::vector<DocumentationLink>& documentation);

    QRadioButton* bestMethod_ = nullptr;
    QRadioButton* selectedMethod_ = nullptr;
    QPushButton* settings_ = nullptr;
    QRadioButton* verify_ = nullptr;
    QLineEdit* lastPeriod_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* backtest_ = nullptr;
    QCheckBox* perPeriod_ = nullptr;
    QScrollBar* pages_ = nullptr;
    QPushButton* pastList_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* filter_ = nullptr;
    QPushButton* reference_ = nullptr;
};

} // namespace kestrel::ui
