// The search window's accepted formulas: their rows in the list, their way into the book and
// their Chinese export.
#include "core/workbench/workbench.h"
#include "ui/platform/url_opener.h"
#include "ui/search/search_window.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <QRadioButton>
#include <QTreeView>

namespace kestrel::ui {
namespace {

// Turns the results held in pending_ into rows of the result list, writes them to the store and
// exports the list. writeResults refuses while a run is going or nothing is pending, writes along
// the scheme or manual path depending on schemeRun_, and clears pending_ and refreshes the counts
// only after the write succeeded; exportList hands the file the workbench made to the opener.
constexpr const char* kWriteTitle = "追加公式";
constexpr const char* kWrittenMessage = "公式追加完毕！";
constexpr const char* kNothingToWrite = "没有尚未追加的合格公式。";
constexpr const char* kExportTitle = "公式中文导出";
constexpr const char* kNothingToExport = "搜索结果列表中还没有公式。";

} // namespace

void SearchWindow::writeResults(ResultWrite write) {
    if (running())
        return;
    if (pending_.empty()) {
        MessageBox::information(this, QString::fromUtf8(kWriteTitle), QString::fromUtf8(kNothingToWrite));
        return;
    }
    DeletionOutcome outcome;
    try {
        // The wait cursor lasts only for the write, so it is gone before any message box appears.
        WaitCursor wait;
        outcome = workbench_.search().writeSearchResults(pending_, write, schemeRun_ ? ResultPath::Scheme : ResultPath::Manual);
    } catch (const std::exception& e) {
        // Nothing was written: the results stay, to be written again.
        MessageBox::warning(this, QString::fromUtf8(kStoreErrorTitle), toQString(e.what()));
        return;
    }
    // After a manual write the window switches to the position of the last pending result, so its
    // bounds and operand count are shown.
    if (!schemeRun_) {
        const int last = pending_.back().position;
        positionOption(last)->setChecked(true);
        choosePosition(last);
    }
    pending_.clear();
    acceptedHere_ = 0;
    countExisting();
    showTotal();
    if (outcome.compactionWarning) // the formulas are written; only the file was not made smaller
        MessageBox::warning(this, QString::fromUtf8(kWriteTitle), toQString(*outcome.compactionWarning));
    MessageBox::information(this, QString::fromUtf8(kWriteTitle), QString::fromUtf8(kWrittenMessage));
    showAccepted();
}

void SearchWindow::listResults(std::span<const SearchResult> results) {
    resultModel_->append(results);
    // The hold-out column stays hidden until a listed result carries hold-out figures; once shown
    // it is not hidden again here.
    if (resultModel_->hasHoldout())
        results_->setColumnHidden(HoldoutColumn, false);
}

void SearchWindow::exportList() {
    const std::vector<std::string> lines = resultModel_->chineseLines();
    if (lines.empty()) {
        MessageBox::information(this, QString::fromUtf8(kExportTitle), QString::fromUtf8(kNothingToExport));
        return;
    }
    std::filesystem::path file;
    try {
        WaitCursor wait;
        file = workbench_.exports().searchList(lines);
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(kExportTitle), toQString(e.what()));
        return;
    }
    emit statusMessage(openExportedFile(opener_, file));
}

} // namespace kestrel::ui
