/*
 * Starts an online history update from its button and reports its end. update checks that no
 * update runs and a store is open, warns when no history address is set, asks the user, then sets
 * a busy cursor and hands the fetcher and two callbacks to the workbench; finished undoes the
 * cursor, clears the status line, announces a changed history and shows the outcome.
 */
#include "ui/history/online_history_commands.h"

#include "core/workbench/workbench.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QDate>
#include <QGuiApplication>
#include <QPushButton>

namespace kestrel::ui {

OnlineHistoryCommands::OnlineHistoryCommands(Workbench& workbench, PageFetcher& fetcher, QPushButton* button,
                                             QWidget* window)
    : QObject(window), workbench_(workbench), fetcher_(fetcher), window_(window) {
    connect(button, &QPushButton::clicked, this, &OnlineHistoryCommands::update);
}

void OnlineHistoryCommands::update() {
    // Checking updatingOnline first keeps a second click from starting another update and stacking
    // a second override cursor.
    if (workbench_.updatingOnline() || !workbench_.store())
        return;
    // Without an address there is nothing to ask about.
    if (workbench_.currentSettings().historyUrl.empty()) {
        MessageBox::warning(window_, kHistoryUpdateTitle, kNoHistoryUrlMessage);
        return;
    }
    if (!MessageBox::question(window_, kHistoryUpdateTitle, kHistoryUpdateQuestion))
        return;
    // The window stays usable while the pages come: the pointer says that work goes on.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    HistoryUpdateEvents events;
    events.pageRequested = [this](int year) {
        emit statusMessage(QStringLiteral("正在读取%1年的开奖数据……").arg(year));
    };
    events.finished = [this](const HistoryUpdateOutcome& outcome) { finished(outcome); };
    HistoryUpdateRequest request;
    // Only the current year is passed; pageRequested names each year as its page is asked for.
    request.currentYear = QDate::currentDate().year();
    workbench_.online().startHistoryUpdate(fetcher_, request, std::move(events));
}

void OnlineHistoryCommands::finished(const HistoryUpdateOutcome& outcome) {
    QGuiApplication::restoreOverrideCursor();
    emit statusMessage(QString());
    if (outcome.historyChanged())
        emit historyUpdated();
    const QString message = toQString(outcome.message);
    if (outcome.complete)
        MessageBox::information(window_, kHistoryUpdateTitle, message);
    else
        MessageBox::warning(window_, kHistoryUpdateTitle, message);
}

} // namespace kestrel::ui
