/*
 * Builds the settings popup, whose checkable actions mirror the current values of the
 * SettingsService. Every change made through onTriggered is followed by showSettings, so the check
 * marks are read back from the service rather than left as the click set them. Choosing a search
 * window entry also emits windowEntryChosen, which the main window answers with a new evaluation.
 * The prompts for years and addresses repeat until an answer is accepted or the dialog is
 * cancelled.
 */
#include "ui/main/settings_menu.h"

#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QActionGroup>

namespace kestrel::ui {
SettingsMenu::SettingsMenu(SettingsService& settings, SettingsStore& store, QWidget* parent)
    : QMenu(QStringLiteral("设置"), parent), settings_(settings), store_(store) {
    setObjectName(QStringLiteral("mnuSezhi"));

    // The two placement actions form an exclusive group, so checking one unchecks the other.
    auto* placement = new QActionGroup(this);
    showInNext_ = placement->addAction(addEntry(this, "mnuXianshiXiaqi", "历史列表公式验算结果显示在下期(&N)"));
    showInCurrent_ = placement->addAction(addEntry(this, "mnuXianshiDangqi", "历史列表公式验算结果显示在当期(&T)"));
    onTriggered(showInNext_, [this] { settings_.setShowInCurrent(false); });
    onTriggered(showInCurrent_, [this] { settings_.setShowInCurrent(true); });

    QMenu* window = addMenu(QStringLiteral("检索期数设置(&Q)"));
    window->setObjectName(QStringLiteral("mnuJsqs"));
    excludeCurrent_ = addEntry(window, "mnuSyBq", "检索期数前溯不含当前期");
    onTriggered(excludeCurrent_, [this] { settings_.toggleExcludeCurrent(); });
    window->addSeparator();
    auto* entries = new QActionGroup(this);
    // One checkable action per window entry, named mnuJsqs0, mnuJsqs1 and so on by index; the
    // captured index is what gets stored as the setting.
    for (int entry = 0; entry < kWindowEntryCount; ++entry) {
        QAction* action = window->addAction(toQString(windowEntries()[entry].caption));
        action->setObjectName(QStringLiteral("mnuJsqs%1").arg(entry));
        action->setCheckable(true);
        entries->addAction(action);
        onTriggered(action, [this, entry] {
            settings_.setWindowEntry(entry);
            emit windowEntryChosen();
        });
        // windowEntries_ maps an entry index to its action, so showSettings can check the stored
        // entry directly.
        windowEntries_[entry] = action;
    }

    weighted_ = addEntry(this, "mnuZqlJq", "正确率使用期数加权算法(&A)");
    onTriggered(weighted_, [this] { settings_.toggleWeighted(); });

    QAction* years = addAction(QStringLiteral("历史号码更新检索年数设置(&D)"));
    years->setObjectName(QStringLiteral("mnuNianshu"));
    connect(years, &QAction::triggered, this, &SettingsMenu::askYears);

    QAction* historyUrl = addAction(QStringLiteral("开奖数据网址设置(&U)"));
    historyUrl->setObjectName(QStringLiteral("mnuKaijiangWangzhi"));
    connect(historyUrl, &QAction::triggered, this, [this] {
        askAddress(kHistoryUrlTitle, kHistoryUrlPrompt, settings_.current().historyUrl,
                   [this](std::string_view answer) { return settings_.answerHistoryUrl(answer); });
    });
    QAction* formulaUrl = addAction(QStringLiteral("公式下载网址设置(&G)"));
    formulaUrl->setObjectName(QStringLiteral("mnuGongshiWangzhi"));
    connect(formulaUrl, &QAction::triggered, this, [this] {
        askAddress(kFormulaUrlTitle, kFormulaUrlPrompt, settings_.current().formulaUrl,
                   [this](std::string_view answer) { return settings_.answerFormulaUrl(answer); });
    });

    QAction* defaults = addAction(QStringLiteral("恢复默认设置(&R)"));
    defaults->setObjectName(QStringLiteral("mnuHuifu"));
    // Like every onTriggered change, restoring the defaults is followed by showSettings, so all
    // marks return to the default values at once.
    onTriggered(defaults, [this] { settings_.restoreDefaults(); });

    // The marks are set from the current settings before the menu is first shown.
    showSettings();
}

// Every entry made here is checkable; the plain commands below use addAction directly.
QAction* SettingsMenu::addEntry(QMenu* menu, const char* objectName, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(true);
    return action;
}

void SettingsMenu::showSettings() {
    const Settings& s = settings_.current();
    showInNext_->setChecked(!s.showInCurrent);
    showInCurrent_->setChecked(s.showInCurrent);
    excludeCurrent_->setChecked(s.excludeCurrent);
    // s.windowEntry is used directly as an index, so it must lie in 0 to kWindowEntryCount - 1.
    windowEntries_[s.windowEntry]->setChecked(true);
    weighted_->setChecked(s.weighted);
}

void SettingsMenu::onTriggered(QAction* action, std::function<void()> change) {
    // change is moved into the lambda, so each action keeps its own copy of it.
    connect(action, &QAction::triggered, this, [this, change = std::move(change)] {
        change();
        showSettings();
    });
}

void SettingsMenu::askYears() {
    // The proposal is the stored value, which after restoring the defaults differs from the
    // years in use until the next start.
    const QString proposed = QString::number(loadSettings(store_).years);
    for (;;) {
        const std::optional<QString> answer =
            MessageBox::inputText(parentWidget(), kYearsTitle, kYearsPrompt, proposed);
        // Returns on cancel or on any answer that is not Invalid; an invalid answer is explained
        // and asked again, with the stored value proposed each time.
        if (!answer || settings_.answerYears(answer->toStdString()) != YearsAnswer::Invalid)
            return;
        MessageBox::information(parentWidget(), kYearsInvalidTitle, kYearsInvalidMessage);
    }
}

void SettingsMenu::askAddress(const char* title, const char* prompt, const std::string& current,
                              const std::function<AddressAnswer(std::string_view)>& answer) {
    QString proposed = toQString(current);
    for (;;) {
        const std::optional<QString> text = MessageBox::inputText(parentWidget(), title, prompt, proposed);
        // Only Accepted ends the loop, and the rejected text is proposed on the next round so the
        // user can correct it.
        if (!text || answer(text->toStdString()) == AddressAnswer::Accepted)
            return;
        MessageBox::information(parentWidget(), kYearsInvalidTitle, kAddressInvalidMessage);
        proposed = *text;
    }
}

} // namespace kestrel::ui
