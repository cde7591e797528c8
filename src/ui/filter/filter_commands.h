#pragma once
// Command7 "公式过滤设置": opens the filter window over the current formula list.

#include <QObject>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class CommandPanel;
class FilterWindow;
class FormulaListModel;

class FilterCommands : public QObject {
    Q_OBJECT
public:
    // Owned by window, over which the filter window opens.
    FilterCommands(Workbench& workbench, CommandPanel& panel, FormulaListModel& list, QWidget* window);

private:
    void openFilter();

    Workbench& workbench_;
    FormulaListModel& list_;
    QWidget* window_;
    FilterWindow* filter_ = nullptr; // made when first opened, then kept
};

} // namespace kestrel::ui
