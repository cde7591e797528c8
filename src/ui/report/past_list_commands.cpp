/*
 * Drives the long past-period run. start asks the user, then hands progress and finish callbacks
 * to the workbench's calculation. Only once the run is accepted does it show the wait cursor,
 * disable the command and put the bar in busy mode. ended undoes all three, reports any error, and
 * shows the results in one list window that is created on the first results and reused afterwards.
 * exportList writes that window's sheet through the workbench and reports where it went.
 */
#include "ui/report/past_list_commands.h"

#include "core/export/export_workbooks.h"
#include "ui/common/command_panel.h"
#include "ui/platform/workbook_export.h"
#include "ui/report/history_list_window.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/progress.h"
#include "ui/widgets/wait_cursor.h"

#include <QProgressBar>
#include <QPushButton>

namespace kestrel::ui {
namespace {

constexpr const char* kCommandTitle = "公式往期位置值结果列表";
constexpr const char* kQuestionTitle = "查询等待确认";
constexpr const char* kQuestion = "往期结果对照需要计算每一期的运算结果还要与开奖结果比较，所以运算比较复杂过程比较长，"
                                  "可能花费数十分钟，继续查询吗？";

} // namespace

PastListCommands::PastListCommands(Workbench& workbench, CommandPanel& panel, QProgressBar& progress, UrlOpener& opener,
                                   QWidget* window)
    : QObject(window), workbench_(workbench), panel_(panel), progress_(progress), opener_(opener), window_(window) {
    setObjectName(QStringLiteral("PastListCommands"));
    connect(panel.pastListButton(), &QPushButton::clicked, this, &PastListCommands::start);
}

PastListCommands::~PastListCommands() = default;

void PastListCommands::start() {
    // Refuses a second run while one is still computing, and any run before a book is open.
    if (!workbench_.isOpen() || workbench_.calculation().computingPastPeriods())
        return;
    if (!MessageBox::question(window_, QString::fromUtf8(kQuestionTitle), QString::fromUtf8(kQuestion)))
        return;
    PastPeriodEvents events;
    events.progress = [this](std::size_t done, std::size_t total) { progressed(done, total); };
    events.finished = [this](const PastOutcome& outcome) { ended(outcome); };
    // A refused start leaves the cursor, the button and the bar untouched.
    if (!workbench_.calculation().startPastPeriods(std::move(events)))
        return;
    busy_ = std::make_unique<WaitCursor>();
    panel_.pastListButton()->setEnabled(false);
    // A 0..0 range shows the bar as a busy indicator instead of a percentage.
    progress_.setRange(0, 0);
}

void PastListCommands::progressed(std::size_t done, std::size_t total) {
    showProgress(progress_, done, total);
}

void PastListCommands::ended(const PastOutcome& outcome) {
    busy_.reset();
    panel_.pastListButton()->setEnabled(true);
    progress_.setRange(0, 100);
    progress_.setValue(0);
    // With results the error is Errarr's, which does not keep the list from showing.
    if (outcome.error)
        MessageBox::warning(window_, QString::fromUtf8(outcome.results ? kStoreErrorTitle : kCommandTitle),
                            toQString(*outcome.error));
    if (outcome.results) {
        if (!list_) {
            list_ = new HistoryListWindow(window_);
            // Connected only when the window is made, so repeated runs do not stack export
            // handlers.
            connect(list_->exportButton(), &QPushButton::clicked, this, [this] { exportList(kHistoryListWorkbook); });
            connect(list_, &HistoryListWindow::gridDoubleClicked, this,
                    [this] { exportList(kHistoryListClickWorkbook); });
        }
        list_->showResults(outcome.results, workbench_.position());
        list_->show();
        list_->raise();
        list_->activateWindow();
    }
    emit finished();
}

void PastListCommands::exportList(const char* fileName) {
    if (!list_ || !workbench_.isOpen())
        return;
    if (const std::optional<QString> where =
            exportWorkbook(list_, opener_, [&] { return workbench_.exports().sheet(fileName, list_->sheet()); }))
        emit statusMessage(*where);
}

} // namespace kestrel::ui
