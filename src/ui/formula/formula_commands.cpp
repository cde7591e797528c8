#include "ui/formula/formula_commands.h"

#include "core/evaluate/category_export.h"
#include "core/formula/formula_entry.h"
#include "core/formula/notation.h"
#include "core/store/database.h"
#include "core/store/store.h"
#include "ui/main/command_panel.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/file_dialog.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_panel.h"
#include "ui/widgets/grid_view.h"
#include "ui/history/history_grid_model.h"
#include "ui/main/main_window.h"
#include "ui/widgets/message_box.h"
#include "ui/reference/reference_window.h"
#include "ui/platform/url_opener.h"
#include "ui/widgets/wait_cursor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <filesystem>

namespace kestrel::ui {
namespace {

constexpr const char* kReadFileCaption = "读取公式文本";
constexpr const char* kFormulaFileFilter = "Text(*.txt)";
constexpr const char* kExportFailedTitle = "公式导出失败";

} // namespace

FormulaCommands::FormulaCommands(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("FormulaCommands"));
    FormulaPanel& panel = window.formulaPanel();
    connect(panel.command("Command1"), &QPushButton::clicked, this, &FormulaCommands::addTyped);
    connect(panel.command("Command10"), &QPushButton::clicked, this, &FormulaCommands::readFile);
    connect(panel.command("Command11"), &QPushButton::clicked, this, [this] { exportCategories(std::nullopt); });
    connect(panel.command("Command20"), &QPushButton::clicked, this, [this] {
        if (Store* store = window_.store())
            exportCategories(store->currentPosition());
    });
    for (int p = 1; p <= kPositionCount; ++p)
        connect(panel.positionOption(p), &QRadioButton::clicked, this, [this, p] { selectPosition(p); });
    // The first tab shows the Chinese form, the second the code form.
    connect(panel.tabStrip(), &QTabBar::currentChanged, this, [this](int tab) { window_.setShowChinese(tab == 0); });
    connect(window.commandPanel().referenceButton(), &QPushButton::clicked, this, &FormulaCommands::openReference);
}

void FormulaCommands::addTyped() {
    Store* store = window_.store();
    if (!store)
        return;
    QLineEdit* input = window_.formulaPanel().formulaInput();
    bool kill = window_.killFlag();
    TypedEntryResult result;
    try {
        result = addTypedFormula(store->db(), store->currentPosition(), input->text().toStdString(), kill);
    } catch (const std::exception& e) {
        result.refusal = Refusal{std::string("无法保存公式：") + e.what(), kEmptyFormulaTitle};
    }
    if (result.refusal) {
        MessageBox::warning(&window_, toQString(result.refusal->title), toQString(result.refusal->message));
        // The text stays for the user to complete or correct.
        input->setFocus();
        return;
    }
    window_.setKillFlag(kill);
    input->clear();
    window_.refresh();

    // The new formula is the current row of the list.
    const auto& formulas = window_.formulaList().formulas();
    for (std::size_t row = 0; row < formulas.size(); ++row) {
        if (formulas[row].rowId == result.stored->rowId) {
            GridView* list = window_.formulaPanel().list();
            list->setCurrentIndex(window_.formulaList().index(static_cast<int>(row), FormulaListModel::Formula));
            list->scrollTo(list->currentIndex());
            break;
        }
    }
}

void FormulaCommands::readFile() {
    Store* store = window_.store();
    if (!store)
        return;
    const std::filesystem::path folder = store->dataDir() / kFormulaFolderName;
    std::error_code ignored; // without the folder the dialog opens where it can
    std::filesystem::create_directories(folder, ignored);
    const QString name = FileDialog::openFileName(&window_, QString::fromUtf8(kReadFileCaption), fromPath(folder),
                                                  QString::fromUtf8(kFormulaFileFilter));
    if (!name.endsWith(QStringLiteral("txt"), Qt::CaseInsensitive))
        return;

    std::optional<ImportReport> report;
    QString failure;
    {
        WaitCursor wait;
        bool kill = window_.killFlag();
        try {
            report = importFormulaFile(store->db(), store->dataDir(), toPath(name), store->currentPosition(), kill);
        } catch (const DatabaseError& e) {
            failure = QStringLiteral("公式未能导入，公式库没有改变：") + toQString(e.what());
        } catch (const std::exception& e) {
            failure = toQString(e.what());
        }
        if (report) {
            window_.setKillFlag(kill);
            if (report->stored > 0)
                window_.formulaPanel().formulaInput()->clear();
            window_.refresh();
        }
    }
    if (!report) {
        MessageBox::warning(&window_, QString::fromUtf8(kReadFileCaption), failure);
        return;
    }
    if (!report->rejected.empty() && MessageBox::question(&window_, QString::fromUtf8(kUnreadableFormulaTitle),
                                                          QString::fromUtf8(kRejectedFormulasQuestion)))
        window_.urlOpener().openFile(report->rejectedFile);
}

void FormulaCommands::selectPosition(int position) {
    WaitCursor wait;
    if (Store* store = window_.store())
        store->setCurrentPosition(position);
    window_.historyGrid().setCurrentPosition(position);
    window_.refresh();
}

void FormulaCommands::exportCategories(std::optional<int> position) {
    Store* store = window_.store();
    if (!store)
        return;
    if (!position)
        window_.formulaPanel().tabStrip()->setCurrentIndex(0); // the export is in the Chinese form
    std::filesystem::path file;
    QString failure;
    {
        WaitCursor wait;
        try {
            file = writeCategoryExport(*store, window_.settings().current(), position);
        } catch (const std::exception& e) {
            failure = toQString(e.what());
        }
    }
    if (file.empty()) {
        MessageBox::warning(&window_, QString::fromUtf8(kExportFailedTitle), failure);
        return;
    }
    window_.urlOpener().openFile(file);
}

void FormulaCommands::openReference() {
    if (!reference_)
        reference_ = new ReferenceWindow(&window_);
    const Store* store = window_.store();
    if (store && !store->history().empty())
        reference_->showDraw(store->history().back());
    else
        reference_->showDraw(std::nullopt);
    reference_->show();
    reference_->raise();
    reference_->activateWindow();
}

} // namespace kestrel::ui
