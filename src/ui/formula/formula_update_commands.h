#pragma once
// "公式在线更新（&W)": after the question, the formula file is downloaded in the background while
// the commands that change the book wait; a file with formulas becomes the book (the window
// refreshes on the workbench's word), and what was stored, or why nothing was, is told.

#include <QObject>
#include <memory>

class QWidget;

namespace kestrel {
class PageFetcher;
class Workbench;
struct FormulaUpdateOutcome;
} // namespace kestrel

namespace kestrel::ui {

class FormulaPanel;
class WaitCursor;

class FormulaUpdateCommands : public QObject {
    Q_OBJECT
public:
    // Owned by window, over which the question and the messages are shown.
    FormulaUpdateCommands(Workbench& workbench, FormulaPanel& panel, PageFetcher& fetcher, QWidget* window);
    ~FormulaUpdateCommands() override;

private:
    void start();
    void ended(const FormulaUpdateOutcome& outcome);
    // What was stored, or why nothing was.
    void tell(const FormulaUpdateOutcome& outcome);

    Workbench& workbench_;
    FormulaPanel& panel_;
    PageFetcher& fetcher_;
    QWidget* window_;
    std::unique_ptr<WaitCursor> busy_;
};

} // namespace kestrel::ui
