/*
 * A dialog with three radio groups, one per sort level. Each group has one button per kScoreNames
 * entry, and each button's id is its ListStatistic value. keys() turns the checked ids back into
 * SortKeys. accept checks the quota field and stores keepQuota_ before closing. A rejected value
 * leaves keepQuota_ as it was and keeps the dialog open.
 */
#include "ui/analysis/sort_settings_window.h"

#include "core/formula/formula_record.h"
#include "core/history/draw_input.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrel::ui {
namespace {

constexpr const char* kTitle = "公式排序设置";
// Indexed by level 0..2, so kLevels may not exceed these three captions.
constexpr const char* kLevelTitles[] = {"第一排序", "第二排序", "第三排序"};
// At least one number must be struck at every position, so K stays below the count of numbers.

} // namespace

SortSettingsWindow::SortSettingsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SortSettingsWindow"));
    setWindowTitle(QString::fromUtf8(kTitle));

    auto* levels = new QHBoxLayout;
    // defaultSortKeys must give at least kLevels keys. Their statistics pick each level's
    // initially checked button.
    const std::vector<SortKey> initial = defaultSortKeys();
    for (int level = 0; level < kLevels; ++level)
        levels->addWidget(makeLevel(level, initial[static_cast<std::size_t>(level)].statistic));

    auto* quotaLabel = new QLabel(QStringLiteral("设置需要保留的项目个数限额(少于或等于)"), this);
    // The field starts with keepQuota_'s initial value of 1.
    quotaField_ = makeField(QStringLiteral("quotaField"), QString::number(keepQuota_), this);
    quotaLabel->setBuddy(quotaField_);
    ok_ = makeButton("cmdOK", QStringLiteral("确定(&O)"), this);
    // As the default button, it is pressed by Enter in the quota field, which runs accept.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &SortSettingsWindow::accept);

    auto* quota = new QHBoxLayout;
    quota->addWidget(quotaLabel);
    quota->addWidget(quotaField_);
    quota->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(levels);
    layout->addLayout(quota);
}

QWidget* SortSettingsWindow::makeLevel(int level, ListStatistic initial) {
    auto* frame = new QGroupBox(QString::fromUtf8(kLevelTitles[level]), this);
    frame->setObjectName(QStringLiteral("sortLevel%1").arg(level + 1));
    auto* layout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    // A button's id in its group is its statistic: kScoreNames are in ListStatistic order.
    for (int id = 0; id < static_cast<int>(kScoreNames.size()); ++id) {
        QRadioButton* option = makeOption(QStringLiteral("sortLevel%1_%2").arg(level + 1).arg(id),
                                          QString::fromUtf8(kScoreNames[static_cast<std::size_t>(id)]), frame);
        group->addButton(option, id);
        layout->addWidget(option);
    }
    // initial must be below kScoreNames.size(), so that a button with that id exists.
    group->button(static_cast<int>(initial))->setChecked(true);
    // Groups are stored by level, so keys() reads them in level order.
    levels_[static_cast<std::size_t>(level)] = group;
    return frame;
}

std::vector<SortKey> SortSettingsWindow::keys() const {
    std::vector<SortKey> keys;
    for (const QButtonGroup* group : levels_) {
        // Each group has a button checked from construction, so every level gives a statistic.
        const auto statistic = static_cast<ListStatistic>(group->checkedId());
        // The direction comes from betterIsLarger, so every key puts the better formulas first.
        keys.push_back({statistic, betterIsLarger(statistic)});
    }
    return keys;
}

void SortSettingsWindow::accept() {
    // Surrounding spaces are trimmed first. For example, " 3 " gives 3 and is taken, while "-1", a
    // value above kMaxKeepQuota, or text that is not a whole number is refused.
    const std::optional<long long> quota = parseWholeNumber(quotaField_->text().trimmed().toStdString());
    if (!quota || *quota < 0 || *quota > kMaxKeepQuota) {
        MessageBox::warning(this, QString::fromUtf8(kTitle),
                            QStringLiteral("保留的项目个数限额必须是0到%1之间的整数").arg(kMaxKeepQuota));
        // Focus returns to the field with its text selected, so the next typing replaces the
        // refused value.
        quotaField_->setFocus();
        quotaField_->selectAll();
        return;
    }
    // The earlier range check keeps the value within 0..kMaxKeepQuota, so the cast to int keeps
    // it.
    keepQuota_ = static_cast<int>(*quota);
    QDialog::accept();
}

} // namespace kestrel::ui
