#pragma once
// The formula book commands of the main window: typed entry, reading a formula text file, the
// position selector, the Chinese/code tab strip and the two Chinese exports.

#include <QObject>
#include <optional>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class FormulaListModel;
class FormulaPanel;
class UrlOpener;

class FormulaCommands : public QObject {
    Q_OBJECT
public:
    // Connects the commands to the panel's controls; owned by window, over whose messages and
    // dialogs it shows.
    FormulaCommands(Workbench& workbench, FormulaPanel& panel, FormulaListModel& list, UrlOpener& opener,
                    QWidget* window);

signals:
    // A line for the status bar (where an exported file went).
    void statusMessage(const QString& text);

private:
    void addTyped();
    void readFile();
    void selectPosition(int position);
    // All categories computed afresh (no position) or the last results of one.
    void exportCategories(std::optional<int> position);

    Workbench& workbench_;
    FormulaPanel& panel_;
    FormulaListModel& list_;
    UrlOpener& opener_;
    QWidget* window_;
};

} // namespace kestrel::ui
