#pragma once
// The formula book commands of the main window: typed entry, reading a formula text file, the
// position selector, the Chinese/code tab strip, the two Chinese exports and the parameter
// reference window.

#include <QObject>
#include <optional>

namespace kestrel::ui {

class MainWindow;
class ReferenceWindow;

class FormulaCommands : public QObject {
    Q_OBJECT
public:
    // Connects the commands to the window's controls; owned by the window.
    explicit FormulaCommands(MainWindow& window);

    // The reference window, null until it was first opened.
    ReferenceWindow* referenceWindow() const { return reference_; }

private:
    void addTyped();
    void readFile();
    void selectPosition(int position);
    // All categories computed afresh (no position) or the last results of one.
    void exportCategories(std::optional<int> position);
    void openReference();

    MainWindow& window_;
    ReferenceWindow* reference_ = nullptr;
};

} // namespace kestrel::ui
