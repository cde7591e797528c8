/*
 * Lays out four groups from left to right: calculation, per-period results (which takes the spare
 * width), tools and downloads. It keeps pointers to their controls for the getters. Only the
 * download buttons and the download menu are connected here; every other command is left for the
 * owner to connect. Each make function parents its controls to its own box.
 */
#include "ui/common/command_panel.h"

#include "core/evaluate/grid_pages.h"
#include "ui/common/popup_menus.h"
#include "ui/platform/url_opener.h"
#include "ui/widgets/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <initializer_list>

namespace kestrel::ui {

CommandPanel::CommandPanel(UrlOpener& urlOpener, const std::vector<DocumentationLink>& documentation, QWidget* parent)
    : QWidget(parent) {
    auto* layout = flatLayout<QHBoxLayout>(this);
    layout->addWidget(makeCalculation());
    layout->addWidget(makePeriodResults(), 1);
    layout->addWidget(makeWindows());
    layout->addWidget(makeDownloads(urlOpener, documentation));
}

QWidget* CommandPanel::makeCalculation() {
    auto* box = new QWidget(this);
    auto* layout = flatLayout<QGridLayout>(box);

    // makeOptionPair builds a framed pair of radio buttons; here the second one, 验证历史结果, is kept
    // as verify_.
    const OptionPair choice = makeOptionPair(QStringLiteral("计算/验算选择"), {"Option5_0", "计算下期结果"},
                                             {"Option5_1", "验证历史结果"}, Qt::Vertical, box);
    choice.first->setToolTip(QStringLiteral("现存历史号码的下一期"));
    choice.second->setToolTip(QStringLiteral("验算指定期下期结果"));
    verify_ = choice.second;
    // Text3 goes into the pair's own frame at row 1, column 1. The cast below requires
    // makeOptionPair to give that frame a QGridLayout.
    lastPeriod_ = makeField("Text3", QStringLiteral("2007001"), choice.frame);
    static_cast<QGridLayout*>(choice.frame->layout())->addWidget(lastPeriod_, 1, 1);

    const OptionPair method = makeOptionPair(QStringLiteral("计算方法"), {"Option6_0", "最优公式法"},
                                             {"Option6_1", "计算选中公式"}, Qt::Vertical, box);
    bestMethod_ = method.first;
    selectedMethod_ = method.second;

    calculate_ = makeButton("Command23", QStringLiteral("计算公式(&C)"), box);
    backtest_ = makeButton("cmdBacktest", QStringLiteral("历史回测"), box);
    backtest_->setToolTip(
        QStringLiteral("按上面选择的计算方法逐期验算最近若干期，与下期开奖号码对照，并与随机机会比较"));

    layout->addWidget(choice.frame, 0, 0);
    layout->addWidget(method.frame, 0, 1);
    layout->addWidget(calculate_, 1, 0);
    layout->addWidget(backtest_, 1, 1);
    return box;
}

QWidget* CommandPanel::makePeriodResults() {
    auto* box = new QGroupBox(QStringLiteral("历史验算"), this);
    auto* layout = new QGridLayout(box);
    perPeriod_ = new QCheckBox(QStringLiteral("历史列表显示公式各期验算结果(时间较长，请耐性等待...)"), box);
    perPeriod_->setObjectName(QStringLiteral("Check1"));
    pages_ = new QScrollBar(Qt::Horizontal, box);
    pages_->setObjectName(QStringLiteral("HScroll1"));
    // Its value is the first formula of the page shown; a page is evaluated when the thumb is let go.
    pages_->setRange(1, 1);
    pages_->setSingleStep(kGridPageSize);
    pages_->setPageStep(kGridPageSize);
    // With tracking off, valueChanged fires only when the thumb is released, not while it is
    // dragged.
    pages_->setTracking(false);
    pastList_ = makeButton("Command12", QStringLiteral("公式往期位置值结果列表"), box);
    export_ = makeButton("cmdDcexl", QStringLiteral("导出列表到Excel"), box);
    export_->setToolTip(QStringLiteral("把历史列表写入数据目录的lishi.xlsx并打开"));
    layout->addWidget(perPeriod_, 0, 0, 1, 2);
    layout->addWidget(pages_, 1, 0, 1, 2);
    layout->addWidget(pastList_, 2, 0);
    layout->addWidget(export_, 2, 1);
    return box;
}

QWidget* CommandPanel::makeWindows() {
    auto* box = new QGroupBox(QStringLiteral("工具"), this);
    auto* layout = new QVBoxLayout(box);
    // This makeButton overload takes a Command pair, unlike the objectName-and-QString calls
    // elsewhere.
    search_ = makeButton({"Command22", "公式搜索(&F)"}, box);
    layout->addWidget(search_);
    filter_ = makeButton("Command7", QStringLiteral("公式过滤设置"), box);
    filter_->setToolTip(QStringLiteral("按正确率和连错、连对的范围缩小选中的公式"));
    layout->addWidget(filter_);
    reference_ = makeButton("Command4", QStringLiteral("公式参数对照说明(&I)"), box);
    layout->addWidget(reference_);
    settings_ = makeButton("Command9", QStringLiteral("软件设置(&T)"), box);
    layout->addWidget(settings_);
    return box;
}

QWidget* CommandPanel::makeDownloads(UrlOpener& urlOpener, const std::vector<DocumentationLink>& documentation) {
    auto* box = new QGroupBox(QStringLiteral("下载"), this);
    auto* layout = new QVBoxLayout(box);
    // One button per link, in the order documentationLinks gives them.
    for (const DocumentationLink& link : documentation) {
        QPushButton* button = makeButton({link.objectName, link.caption}, box);
        // A link with no URL keeps its button but disables it, and the tooltip gives the link's
        // reason.
        if (link.url.isEmpty()) {
            button->setEnabled(false);
            button->setToolTip(link.missing);
        }
        // urlOpener is captured by reference, so it must outlive the panel. The URL is captured by
        // value.
        connect(button, &QPushButton::clicked, this, [&urlOpener, url = link.url] { urlOpener.open(url); });
        layout->addWidget(button);
    }
    QPushButton* products = makeButton("cmdXiazai", QStringLiteral("相关软件下载"), box);
    // The menu is parented to the button, and its entries open through the same urlOpener.
    products->setMenu(makeDownloadMenu(urlOpener, products));
    layout->addWidget(products);
    return box;
}

} // namespace kestrel::ui
