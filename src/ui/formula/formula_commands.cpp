/*
 * Wires the formula panel's controls to the workbench. The add button stores the typed formula and
 * makes it the list's current row. Reading a file imports a text file picked from the store's
 * formula folder. The export buttons write a category workbook and pass where it went to
 * statusMessage. The position options, the kill/keep options and the tab strip set workbench or
 * model state directly. Long operations run under a WaitCursor, and exceptions from the workbench
 * are shown as warnings over window_.
 */
#include "ui/formula/formula_commands.h"

#include "core/formula/notation.h"
#include "core/workbench/workbench.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_panel.h"
#include "ui/platform/url_opener.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/file_dialog.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/paths.h"
#include "ui/widgets/wait_cursor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <filesystem>

namespace kestrel::ui {
namespace {

constexpr const char* kReadFileCaption = "读取公式文本";
constexpr const char* kRejectedFormulasQuestion = "公式文本文件中含有无法识别公式，是否查看这些公式？";
constexpr const char* kFormulaFileFilter = "Text(*.txt)";
constexpr const char* kExportFailedTitle = "公式导出失败";

} // namespace

FormulaCommands::FormulaCommands(Workbench& workbench, FormulaPanel& panel, FormulaListModel& list, UrlOpener& opener,
                                 QWidget* window)
    : QObject(window), workbench_(workbench), panel_(panel), list_(list), opener_(opener), window_(window) {
    setObjectName(QStringLiteral("FormulaCommands"));
    connect(panel.addButton(), &QPushButton::clicked, this, &FormulaCommands::addTyped);
    connect(panel.readFileButton(), &QPushButton::clicked, this, &FormulaCommands::readFile);
    // Export-all passes no position. Export-current passes the workbench's position at the moment
    // of the click.
    connect(panel.exportAllButton(), &QPushButton::clicked, this, [this] { exportCategories(std::nullopt); });
    connect(panel.exportCurrentButton(), &QPushButton::clicked, this,
            [this] { exportCategories(workbench_.position()); });
    // Positions are numbered from 1 to kPositionCount, matching positionOption's numbering.
    for (int p = 1; p <= kPositionCount; ++p)
        connect(panel.positionOption(p), &QRadioButton::clicked, this, [this, p] { selectPosition(p); });
    // Both options set the same flag, namely the kill option's checked state, so a click on keep
    // sets it to false.
    for (QRadioButton* sense : {panel.killOption(), panel.keepOption()})
        connect(sense, &QRadioButton::clicked, this,
                [this] { workbench_.setKillFlag(panel_.killOption()->isChecked()); });
    // The first tab shows the Chinese form, the second the code form.
    connect(panel.tabStrip(), &QTabBar::currentChanged, this, [this](int tab) { list_.setShowChinese(tab == 0); });
}

// Does nothing when no book is open.
void FormulaCommands::addTyped() {
    if (!workbench_.isOpen())
        return;
    QLineEdit* input = panel_.formulaInput();
    const TypedEntryResult result = workbench_.book().addTypedFormula(input->text().toStdString());
    // A refusal carries the title and text for the warning. Otherwise stored identifies the new
    // formula by rowId.
    if (result.refusal) {
        MessageBox::warning(window_, toQString(result.refusal->title), toQString(result.refusal->message));
        // The text stays for the user to complete or correct.
        input->setFocus();
        return;
    }
    input->clear();

    // The new formula is the current row of the list.
    if (const std::optional<int> row = workbench_.list().rowOfRowId(result.stored->rowId)) {
        // rowOfRowId looks the formula up in the list's current order, which may be sorted. If the
        // list does not show it, the current row is left as it was.
        GridView* view = panel_.list();
        view->setCurrentIndex(list_.index(*row, FormulaListModel::Formula));
        view->scrollTo(view->currentIndex());
    }
}

// Returns without a word when there is no store.
void FormulaCommands::readFile() {
    const Store* store = workbench_.store();
    if (!store)
        return;
    const std::filesystem::path folder = store->dataDir() / kFormulaFolderName;
    std::error_code ignored; // without the folder the dialog opens where it can
    // The error_code overload never throws, and an existing folder is not an error.
    std::filesystem::create_directories(folder, ignored);
    const QString name = FileDialog::openFileName(window_, QString::fromUtf8(kReadFileCaption), fromPath(folder),
                                                  QString::fromUtf8(kFormulaFileFilter));
    // A cancelled dialog gives an empty name, which ends the command here.
    if (!name.endsWith(QStringLiteral("txt"), Qt::CaseInsensitive))
        return;

    // report stays empty when the import throws, and failure then holds the exception text for the
    // warning below.
    std::optional<ImportReport> report;
    QString failure;
    {
        // The block ends the wait cursor before any message box appears.
        WaitCursor wait;
        try {
            report = workbench_.book().importFormulaFile(toPath(name));
        } catch (const std::exception& e) {
            failure = toQString(e.what());
        }
        // The input line is cleared only when at least one formula was stored.
        if (report && report->stored > 0)
            panel_.formulaInput()->clear();
    }
    if (!report) {
        MessageBox::warning(window_, QString::fromUtf8(kReadFileCaption), failure);
        return;
    }
    // The file of refused formulas is opened only when some were refused and the user answers yes.
    if (!report->rejected.empty() && MessageBox::question(window_, QString::fromUtf8(kUnreadableFormulaTitle),
                                                          QString::fromUtf8(kRejectedFormulasQuestion)))
        opener_.openFile(report->rejectedFile);
}

void FormulaCommands::selectPosition(int position) {
    WaitCursor wait;
    workbench_.setPosition(position);
}

// Does nothing when no book is open. The export runs under a wait cursor, and its exception text
// is kept for the warning.
void FormulaCommands::exportCategories(std::optional<int> position) {
    if (!workbench_.isOpen())
        return;
    if (!position)
        panel_.tabStrip()->setCurrentIndex(0); // the export is in the Chinese form
    std::filesystem::path file;
    QString failure;
    {
        WaitCursor wait;
        try {
            file = workbench_.exports().categories(position);
        } catch (const std::exception& e) {
            failure = toQString(e.what());
        }
    }
    // An empty path, whether from a throw or an empty return, is reported with failure. failure is
    // itself empty when nothing was thrown.
    if (file.empty()) {
        MessageBox::warning(window_, QString::fromUtf8(kExportFailedTitle), failure);
        return;
    }
    // openExportedFile returns the status text that says where the file went.
    emit statusMessage(openExportedFile(opener_, file));
}

} // namespace kestrel::ui
