/*
 * Runs the online formula update from the panel's update button. start checks the workbench, asks
 * the user for agreement, shows a wait cursor and hands the download to the workbench. The
 * workbench later calls ended with the outcome, which drops the wait cursor and reports through
 * tell. A missing update address is reported through tell as well, before the question is ever
 * asked.
 */
#include "ui/formula/formula_update_commands.h"

#include "core/workbench/workbench.h"
#include "ui/formula/formula_panel.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <QLineEdit>
#include <QPushButton>

namespace kestrel::ui {
namespace {

constexpr const char* kQuestionTitle = "读入历史";
constexpr const char* kQuestion =
    "确实要在线更新公式吗？因为11选5开奖频繁，该公式可能并不是当前最新的，因此自己搜索会更有时效性（软件已经设置了"
    "默认搜索的参数，也可以手动变更）。同意更新将删除软件中现有的所有公式，并可能要花费一段时间，网络不通或者我方服务器"
    "更新不及时可能都造成更新失败！";

} // namespace

FormulaUpdateCommands::FormulaUpdateCommands(Workbench& workbench, FormulaPanel& panel, PageFetcher& fetcher,
                                             QWidget* window)
    : QObject(window), workbench_(workbench), panel_(panel), fetcher_(fetcher), window_(window) {
    setObjectName(QStringLiteral("FormulaUpdateCommands"));
    connect(panel.updateButton(), &QPushButton::clicked, this, &FormulaUpdateCommands::start);
}

FormulaUpdateCommands::~FormulaUpdateCommands() = default;

void FormulaUpdateCommands::start() {
    // Does nothing while no book is open or while an online update is already running, so repeated
    // clicks start nothing.
    if (!workbench_.isOpen() || workbench_.updatingOnline())
        return;
    // Without an address there is nothing to agree to.
    if (workbench_.currentSettings().formulaUrl.empty()) {
        tell(formulaUrlMissing());
        return;
    }
    if (!MessageBox::question(window_, QString::fromUtf8(kQuestionTitle), QString::fromUtf8(kQuestion)))
        return;
    // The wait cursor lives in busy_ until ended runs, or until the start below fails, so it spans
    // the whole background download.
    busy_ = std::make_unique<WaitCursor>();
    if (!workbench_.online().startFormulaUpdate(fetcher_,
                                                [this](const FormulaUpdateOutcome& outcome) { ended(outcome); }))
        busy_.reset();
}

void FormulaUpdateCommands::ended(const FormulaUpdateOutcome& outcome) {
    if (outcome.replaced)
        panel_.formulaInput()->clear();
    busy_.reset();
    tell(outcome);
}

void FormulaUpdateCommands::tell(const FormulaUpdateOutcome& outcome) {
    const QString title = QString::fromUtf8(kFormulaUpdateTitle);
    if (outcome.replaced) {
        MessageBox::information(window_, title, toQString(outcome.message));
        return;
    }
    // When the outcome has a non-empty detail, it goes on a second line in parentheses after the
    // message.
    const QString why = outcome.detail.empty() ? QString() : QStringLiteral("\n（") + toQString(outcome.detail) + "）";
    MessageBox::warning(window_, title, toQString(outcome.message) + why);
}

} // namespace kestrel::ui
