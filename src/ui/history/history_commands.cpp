/*
 * Turns the entry row's typed draw, the panel's delete and export buttons and the two history menu
 * deletions into calls on the workbench's draws and exports, then refreshes the period, date and
 * number fields. Each command does nothing while the workbench is not open. A store exception
 * shows as a warning and ends the storing or exporting, while the deletions still propose the next
 * draw afterwards. The proposed period and date come from the store's nextPeriod and nextDate, so
 * they follow whatever the history holds after the change.
 */
#include "ui/history/history_commands.h"

#include "core/workbench/workbench.h"
#include "ui/common/command_panel.h"
#include "ui/history/draw_entry.h"
#include "ui/history/history_panel.h"
#include "ui/platform/url_opener.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <climits>
#include <optional>

namespace kestrel::ui {
namespace {

constexpr const char* kInputErrorTitle = "输入有误";
constexpr const char* kExportErrorTitle = "导出失败";
constexpr const char* kDeleteTitle = "删除期数";
constexpr const char* kDeleteAfterPrompt = "请输入需要删除到的期数(保留到该期），例如‘160121001’";
constexpr const char* kDeleteCountPrompt =
    "请输入需要删除最后多少期历史号码（例如输入3，那么就将删除最后的3期历史号码）";

// The whole number an input box answer holds; nothing for an empty or other answer.
std::optional<qint64> wholeNumber(const QString& answer) {
    // Trimming lets " 3 " read as 3; "3a", an empty answer or a value beyond qint64 fail
    // toLongLong and give nothing.
    bool ok = false;
    const qint64 value = answer.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

// The object is parented to the window, so it lives as long as the window; the references it keeps
// must outlive it.
HistoryCommands::HistoryCommands(Workbench& workbench, HistoryPanel& panel, CommandPanel& commands,
                                 const HistoryMenu& menu, UrlOpener& opener, QWidget* window)
    : QObject(window), workbench_(workbench), panel_(panel), commands_(commands), opener_(opener), window_(window) {
    DrawEntry* entry = panel_.entry();
    entry->watchLastPeriodField(commands.lastPeriodField(), commands.verifyOption());
    connect(entry, &DrawEntry::drawTyped, this, &HistoryCommands::storeTypedDraw);
    connect(entry, &DrawEntry::lastBoxKeyPressed, &panel_, &HistoryPanel::showLastRows);
    connect(panel_.deleteLastButton(), &QPushButton::clicked, this, &HistoryCommands::deleteLastDraw);
    connect(panel_.exportTextButton(), &QPushButton::clicked, this, &HistoryCommands::exportText);
    connect(menu.deleteAfter, &QAction::triggered, this, &HistoryCommands::deleteAfterChosenPeriod);
    connect(menu.deleteCount, &QAction::triggered, this, &HistoryCommands::deleteChosenCount);
}

void HistoryCommands::reportStoreError(const QString& message) {
    MessageBox::warning(window_, QString::fromUtf8(kStoreErrorTitle), message);
}

void HistoryCommands::showNextPeriod() {
    if (const auto proposal = workbench_.draws().nextPeriod()) {
        panel_.periodField()->setText(QString::number(proposal->next));
        commands_.lastPeriodField()->setText(QString::number(proposal->last));
    }
}

void HistoryCommands::proposeNextDraw() {
    // The period is refreshed even when nextDate offers nothing; the date field then keeps its
    // text.
    showNextPeriod();
    if (const auto date = workbench_.draws().nextDate())
        panel_.dateField()->setText(QDate(date->year, date->month, date->day).toString(u"yyyy-MM-dd"));
}

void HistoryCommands::storeTypedDraw() {
    if (!workbench_.isOpen())
        return;
    const std::string periodText = panel_.periodField()->text().trimmed().toStdString();
    const std::string dateText = panel_.dateField()->text().trimmed().toStdString();
    // The zero date only stands for a text that could not be read: the draw is refused as one
    // without a date, after the checks of its period and numbers.
    const std::string_view checkedDate = dateText == kZeroDateText ? std::string_view() : dateText;
    // The store returns either the record or an error text; an exception means the store itself
    // failed, is reported under the store error title and leaves every field as typed.
    Parsed<DrawRecord> stored;
    try {
        stored = workbench_.draws().storeDraw(periodText, checkedDate, panel_.entry()->numberTexts());
    } catch (const std::exception& e) {
        reportStoreError(toQString(e.what()));
        return;
    }
    if (!stored) {
        MessageBox::warning(window_, QString::fromUtf8(kInputErrorTitle), toQString(stored.error));
        panel_.entry()->offerCorrection();
        return;
    }

    // Reached only when the store accepted dateText, which rules out the zero date; the field
    // moves one day on, with QDate::addDays carrying over month and year ends.
    const DrawDate date = *parseDate(dateText);
    panel_.dateField()->setText(QDate(date.year, date.month, date.day).addDays(1).toString(u"yyyy-MM-dd"));
    showNextPeriod();
    panel_.entry()->startNextDraw();
    panel_.showLastRows();
}

void HistoryCommands::deleteLastDraw() {
    if (!workbench_.isOpen())
        return;
    try {
        workbench_.draws().deleteLastDraw();
    } catch (const std::exception& e) {
        reportStoreError(toQString(e.what()));
    }
    // The period and date fields propose the deleted draw again.
    proposeNextDraw();
    // Even after a failed deletion the fields follow what the store now reports, and the entry row
    // is emptied for a new draw.
    panel_.entry()->startNextDraw();
}

void HistoryCommands::deleteFromMenu(const std::function<DeletionOutcome()>& deletion) {
    try {
        // The deletion runs synchronously here, so the callers' lambdas may capture their locals
        // by reference.
        const DeletionOutcome outcome = deletion();
        // A compaction warning is shown but does not stop the next draw from being proposed.
        if (outcome.compactionWarning)
            MessageBox::warning(window_, QString::fromUtf8(kDeleteTitle), toQString(*outcome.compactionWarning));
    } catch (const std::exception& e) {
        reportStoreError(toQString(e.what()));
    }
    proposeNextDraw();
}

void HistoryCommands::deleteAfterChosenPeriod() {
    if (!workbench_.isOpen())
        return;
    const auto& history = workbench_.history();
    // The proposal is the latest period minus one, e.g. 2007050 gives 2007049; an empty history
    // proposes an empty text.
    const QString proposed = history.empty() ? QString() : QString::number(history.back().period - 1);
    const auto answer = MessageBox::inputText(window_, QString::fromUtf8(kDeleteTitle),
                                              QString::fromUtf8(kDeleteAfterPrompt), proposed);
    // A cancelled dialog or an answer that is not a whole number ends the command without
    // deleting.
    const auto keepThrough = answer ? wholeNumber(*answer) : std::nullopt;
    if (!keepThrough)
        return;
    deleteFromMenu([&] { return workbench_.draws().deleteDrawsAfter(*keepThrough); });
}

void HistoryCommands::deleteChosenCount() {
    if (!workbench_.isOpen())
        return;
    const auto answer = MessageBox::inputText(window_, QString::fromUtf8(kDeleteTitle),
                                              QString::fromUtf8(kDeleteCountPrompt), QStringLiteral("1"));
    const auto count = answer ? wholeNumber(*answer) : std::nullopt;
    // Cancel, a non-number or 0 ends here, so a count of 0 never reaches the store.
    if (!count || *count == 0)
        return;
    // A negative count deletes nothing, but the command still ends with its compaction.
    const int n = static_cast<int>(std::clamp<qint64>(*count, -1, INT_MAX));
    deleteFromMenu([&] { return workbench_.draws().deleteLastDraws(n); });
}

void HistoryCommands::exportText() {
    if (!workbench_.isOpen())
        return;
    std::filesystem::path path;
    try {
        // An exception from historyText is shown under the export error title and nothing is
        // opened.
        path = workbench_.exports().historyText();
    } catch (const std::exception& e) {
        MessageBox::warning(window_, QString::fromUtf8(kExportErrorTitle), toQString(e.what()));
        return;
    }
    // openExportedFile opens the path through opener, and the text it returns becomes the status
    // line.
    emit statusMessage(openExportedFile(opener_, path));
}

} // namespace kestrel::ui
