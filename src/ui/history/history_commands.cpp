#include "ui/history/history_commands.h"

#include "core/history/history_maintenance.h"
#include "core/history/history_text.h"
#include "core/history/manual_entry.h"
#include "core/store/store.h"
#include "ui/main/command_panel.h"
#include "ui/widgets/controls.h"
#include "ui/history/draw_entry.h"
#include "ui/history/history_panel.h"
#include "ui/main/main_window.h"
#include "ui/widgets/message_box.h"
#include "ui/platform/url_opener.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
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
    bool ok = false;
    const qint64 value = answer.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void connectMenuEntry(QMenu& menu, const char* name, HistoryCommands* commands, void (HistoryCommands::*slot)()) {
    if (auto* action = menu.findChild<QAction*>(QString::fromLatin1(name)))
        QObject::connect(action, &QAction::triggered, commands, slot);
}

} // namespace

HistoryCommands::HistoryCommands(MainWindow& window, HistoryPanel& panel, CommandPanel& commands, QMenu& historyMenu,
                                 UrlOpener& opener)
    : QObject(&window), window_(window), panel_(panel), opener_(opener) {
    DrawEntry* entry = panel_.entry();
    entry->watchLastPeriodField(commands.lastPeriodField(), commands.verifyOption());
    connect(entry, &DrawEntry::drawTyped, this, &HistoryCommands::storeTypedDraw);
    connect(entry, &DrawEntry::lastBoxKeyPressed, &panel_, &HistoryPanel::showLastRows);
    connect(panel_.deleteLastButton(), &QPushButton::clicked, this, &HistoryCommands::deleteLastDraw);
    connect(panel_.exportTextButton(), &QPushButton::clicked, this, &HistoryCommands::exportText);
    connectMenuEntry(historyMenu, "mnuDlzd", this, &HistoryCommands::deleteAfterChosenPeriod);
    connectMenuEntry(historyMenu, "mnuEszhzd", this, &HistoryCommands::deleteChosenCount);
}

void HistoryCommands::reportStoreError(const std::exception& e) {
    MessageBox::warning(&window_, QString::fromUtf8(kStoreErrorTitle), toQString(e.what()));
}

void HistoryCommands::storeTypedDraw() {
    Store* store = window_.store();
    if (!store)
        return;
    const std::string periodText = panel_.periodField()->text().trimmed().toStdString();
    const std::string dateText = panel_.dateField()->text().trimmed().toStdString();
    // The zero date only stands for a text that could not be read: the draw is refused as one
    // without a date, after the checks of its period and numbers.
    const std::string_view checkedDate = dateText == kZeroDateText ? std::string_view() : dateText;
    Parsed<DrawRecord> stored;
    try {
        stored = storeManualDraw(*store, periodText, checkedDate, panel_.entry()->numberTexts());
    } catch (const std::exception& e) {
        reportStoreError(e);
        return;
    }
    if (!stored) {
        MessageBox::warning(&window_, QString::fromUtf8(kInputErrorTitle), toQString(stored.error));
        return;
    }

    window_.refreshHistory();
    const DrawDate date = *parseDate(dateText);
    panel_.dateField()->setText(QDate(date.year, date.month, date.day).addDays(1).toString(u"yyyy-MM-dd"));
    window_.showNextPeriod();
    panel_.entry()->startNextDraw();
    panel_.showLastRows();
}

void HistoryCommands::deleteLastDraw() {
    Store* store = window_.store();
    if (!store)
        return;
    try {
        deleteLastDraws(*store, 1);
    } catch (const std::exception& e) {
        reportStoreError(e);
    }
    // The period field proposes the deleted period again; the date field stays where it is.
    window_.showNextPeriod();
    window_.refreshHistory();
    panel_.entry()->startNextDraw();
}

template <typename Deletion> void HistoryCommands::deleteAndCompact(Deletion deletion) {
    Store* store = window_.store();
    try {
        deletion(*store);
        store->compact();
    } catch (const std::exception& e) {
        reportStoreError(e);
    }
    window_.refresh();
}

void HistoryCommands::deleteAfterChosenPeriod() {
    Store* store = window_.store();
    if (!store)
        return;
    const auto& history = store->history();
    const QString proposed = history.empty() ? QString() : QString::number(history.back().period - 1);
    const auto answer = MessageBox::inputText(&window_, QString::fromUtf8(kDeleteTitle),
                                              QString::fromUtf8(kDeleteAfterPrompt), proposed);
    const auto keepThrough = answer ? wholeNumber(*answer) : std::nullopt;
    if (!keepThrough)
        return;
    deleteAndCompact([&](Store& s) { deleteDrawsAfter(s, *keepThrough); });
}

void HistoryCommands::deleteChosenCount() {
    if (!window_.store())
        return;
    const auto answer = MessageBox::inputText(&window_, QString::fromUtf8(kDeleteTitle),
                                              QString::fromUtf8(kDeleteCountPrompt), QStringLiteral("1"));
    const auto count = answer ? wholeNumber(*answer) : std::nullopt;
    if (!count || *count == 0)
        return;
    // A negative count deletes nothing, but the command still ends with its compaction.
    const int n = static_cast<int>(std::clamp<qint64>(*count, -1, INT_MAX));
    deleteAndCompact([n](Store& s) { deleteLastDraws(s, n); });
}

void HistoryCommands::exportText() {
    Store* store = window_.store();
    if (!store)
        return;
    std::filesystem::path path;
    try {
        path = writeHistoryTextFile(store->dataDir(), store->history());
    } catch (const std::exception& e) {
        MessageBox::warning(&window_, QString::fromUtf8(kExportErrorTitle), toQString(e.what()));
        return;
    }
    opener_.open(QUrl::fromLocalFile(toQString(path.string())));
}

} // namespace kestrel::ui
